#pragma once
// The program's message-screen actions: the survey's "collectEmail" and "sendNPSInfo" go to
// the survey sender once one is set; "close" only closes; anything else is logged and dropped.
#include "App/NagScreen/IActionStrategy.h"

#include <functional>

class NagActionStrategy : public Tavrin::App::NagScreen::IActionStrategy {
public:
    using SurveySender = std::function<void(const QString& action)>;

    void SetSurveySender(SurveySender sender);
    void Run(const QString& trigger, const QString& action) override;

private:
    SurveySender m_surveySender;
};
