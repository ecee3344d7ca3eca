#pragma once
// Message screens shown on named occasions. Only local, configured content is shown.
#include <QString>

#include <memory>

namespace Tavrin::App::NagScreen {

class IActionStrategy;
class IShowStrategy;

class IManager {
public:
    virtual ~IManager() = default;
    // True when a screen was shown for the trigger.
    virtual bool show(const QString& trigger) = 0;
    virtual bool isTriggerAvailable(const QString& trigger) const = 0;
    virtual void refresh() = 0;

    // The strategies the screens are shown and their buttons run with; a caller may wrap them.
    virtual std::shared_ptr<IShowStrategy> GetShowStrategy() const { return nullptr; }
    virtual void SetShowStrategy(std::shared_ptr<IShowStrategy>) {}
    virtual std::shared_ptr<IActionStrategy> GetActionStrategy() const { return nullptr; }
    virtual void SetActionStrategy(std::shared_ptr<IActionStrategy>) {}
    // True when the user chose not to see the trigger's screen again.
    virtual bool isTriggerSwitchedOff(const QString& trigger) const
    {
        (void)trigger;
        return false;
    }
};

}  // namespace Tavrin::App::NagScreen
