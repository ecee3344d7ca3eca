#pragma once
// Tells the statistics hub of the links a message screen follows and of its e-mail sign-up,
// then passes the same call to the strategy it wraps.
#include "App/NagScreen/IActionStrategy.h"

#include <memory>

namespace Tavrin {

namespace App {
class ILinksManager;
}

class StatisticsHandler;

class NagActionHelper : public App::NagScreen::IActionStrategy {
public:
    NagActionHelper(StatisticsHandler* handler, std::shared_ptr<App::NagScreen::IActionStrategy> wrapped,
                    std::shared_ptr<App::ILinksManager> links);

    bool OpenUrl(const Context& context, const QUrl& url) override;
    bool OpenUrlKey(const Context& context, const QString& key) override;
    bool PerformCustomAction(const Context& context, const QString& name, const QVariant& data) override;

    const std::shared_ptr<App::NagScreen::IActionStrategy>& Wrapped() const { return m_wrapped; }

private:
    StatisticsHandler* m_handler;
    std::shared_ptr<App::NagScreen::IActionStrategy> m_wrapped;
    std::shared_ptr<App::ILinksManager> m_links;
};

}  // namespace Tavrin
