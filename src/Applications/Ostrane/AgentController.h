#pragma once
// The background agent: its login item and the two actions the program schedules for it.
#include <QString>

#include <memory>
#include <string>

namespace Lanternhold {
class ActionManager;
inline const QString LANTERNHOLD_NAME = "Lanternhold";
inline const QString AGENT_APP_ID = "tavrin_transvelor_agent";
inline const QString PRODUCT_SETTINGS_NAME = "transvelor23";
inline const std::string ZYN_PROCESS_NAME = "Tavrin Transvelor 23";
}  // namespace Lanternhold

namespace Tavrin::Converter {

inline const QString AGENT_EXE_NAME = Lanternhold::LANTERNHOLD_NAME;

// Registers the agent beside the program as a login item, with no arguments.
void AddAgentToStartup();
void RemoveAgentFromStartup();
bool IsAgentAtStartup();
// Whether the agent's program lies beside this one; a login item for a missing program is never offered.
bool IsAgentAvailable();

class AgentController {
public:
    enum AgentAction { UpdateOldVersion = 1, TimeWithoutConvert = 2 };

    AgentController();
    ~AgentController();

    // UpdateOldVersion is scheduled only when the agent has no actions yet.
    void AddAgentAction(AgentAction action);
    // TimeWithoutConvert is removed once the agent has carried it out.
    void RemoveAgentAction(AgentAction action);

private:
    std::unique_ptr<Lanternhold::ActionManager> m_actions;
};

}  // namespace Tavrin::Converter
