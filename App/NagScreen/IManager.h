#pragma once
// Message screens shown on named occasions. Only local, configured content is shown.
#include <QString>

namespace Tavrin::App::NagScreen {

class IManager {
public:
    virtual ~IManager() = default;
    // True when a screen was shown for the trigger.
    virtual bool show(const QString& trigger) = 0;
    virtual bool isTriggerAvailable(const QString& trigger) const = 0;
    virtual void refresh() = 0;
};

}  // namespace Tavrin::App::NagScreen
