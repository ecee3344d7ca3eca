#pragma once
// Runs the action of the button a message screen was closed with. GUI thread.
#include <QString>

namespace Tavrin::App::NagScreen {

class IActionStrategy {
public:
    virtual ~IActionStrategy() = default;
    virtual void Run(const QString& trigger, const QString& action) = 0;
};

}  // namespace Tavrin::App::NagScreen
