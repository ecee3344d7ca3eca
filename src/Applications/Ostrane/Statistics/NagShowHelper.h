#pragma once
// Tells the statistics hub that a message screen is shown and whether the user then switched
// it off, around the show strategy it wraps.
#include "App/NagScreen/IShowStrategy.h"

#include <memory>

namespace Tavrin {

namespace App::NagScreen {
class IManager;
}

class StatisticsHandler;

class NagShowHelper : public App::NagScreen::IShowStrategy {
public:
    NagShowHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IShowStrategy> wrapped,
                  std::weak_ptr<App::NagScreen::IManager> manager);

    QWidget* ParentFor(const QString& trigger) override;
    void Place(QWidget& screen) override;
    int ShowNag(const QString& trigger, QDialog& screen) override;

    const std::shared_ptr<App::NagScreen::IShowStrategy>& Wrapped() const { return m_wrapped; }

private:
    StatisticsHandler* m_handler;
    std::shared_ptr<App::NagScreen::IShowStrategy> m_wrapped;
    std::weak_ptr<App::NagScreen::IManager> m_manager;
};

}  // namespace Tavrin
