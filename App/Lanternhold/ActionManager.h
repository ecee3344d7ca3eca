#pragma once
// The background agent's scheduled actions, kept in the agent's own settings file
// (<XDG config>/Tavrin/Lanternhold/Actions.ini). The agent runs them and marks them executed.
#include <QString>

#include <string>

namespace Lanternhold {

namespace ActionsIdentificators {
inline const std::string ZYN_UPDATE_OLD_VERSION_ACTION = "UpdateOldVersion";
inline const std::string ZYN_NAG_TIME_WITHOUT_CONVERT_ACTION = "NagTimeWithoutConvert";
}  // namespace ActionsIdentificators

class ActionManager {
public:
    ActionManager();
    // True once any action was ever scheduled.
    bool IsActionSettingsExists() const;
    void AddAction(const std::string& id, const std::string& data);
    bool IsExecutedAction(const std::string& id) const;
    void RemoveAction(const std::string& id);

    QString FilePath() const { return m_path; }

private:
    QString m_path;
};

}  // namespace Lanternhold
