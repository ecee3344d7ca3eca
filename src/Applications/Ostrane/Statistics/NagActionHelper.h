#pragma once
// Tells the statistics hub of a message screen's e-mail sign-up, then runs the action with
// the strategy it wraps.
#include "App/NagScreen/IActionStrategy.h"

#include <memory>

namespace Tavrin {

class StatisticsHandler;

class NagActionHelper : public App::NagScreen::IActionStrategy {
public:
    NagActionHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IActionStrategy> wrapped);

    void Run(const QString& trigger, const QString& action) override;

    const std::shared_ptr<App::NagScreen::IActionStrategy>& Wrapped() const { return m_wrapped; }

private:
    StatisticsHandler* m_handler;
    std::shared_ptr<App::NagScreen::IActionStrategy> m_wrapped;
};

}  // namespace Tavrin
