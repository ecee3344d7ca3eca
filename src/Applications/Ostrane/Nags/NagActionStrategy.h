#pragma once
// The program's message-screen actions. Links open through the links manager (only https
// addresses open). The survey's "collectEmail" {name, email} and "sendNPSInfo"
// {nps, email, comment} fill the collector the survey sender gives and post its form; without
// a sender (or a collector) nothing is sent. Every other action does nothing.
#include "App/NagScreen/IActionStrategy.h"

#include <functional>
#include <memory>

namespace Tavrin {
namespace App {
class ILinksManager;
}
namespace Converter {
class EmailAndNPSCollector;
}
}  // namespace Tavrin

class NagController;

class NagActionStrategy : public Tavrin::App::NagScreen::IActionStrategy {
public:
    // Gives the collector that posts the answers; it must outlive its post.
    using SurveySender = std::function<Tavrin::Converter::EmailAndNPSCollector*()>;

    explicit NagActionStrategy(std::shared_ptr<Tavrin::App::ILinksManager> links = nullptr);

    void SetSurveySender(SurveySender sender);
    void SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links);
    const std::shared_ptr<Tavrin::App::ILinksManager>& GetLinksManager() const { return m_links; }

    bool OpenUrl(const Context& context, const QUrl& url) override;
    bool OpenUrlKey(const Context& context, const QString& key) override;
    bool PerformCustomAction(const Context& context, const QString& name, const QVariant& data) override;

private:
    std::shared_ptr<Tavrin::App::ILinksManager> m_links;
    SurveySender m_surveySender;
};

// The strategy as start-up makes it: links open through the links manager, and the survey's
// answers post with the survey holder's collector while the holder lives, so that quitting
// waits for them as for the prompt's own. The holder, made before the links manager, is
// given it here too.
std::shared_ptr<NagActionStrategy> MakeNagActionStrategy(std::shared_ptr<Tavrin::App::ILinksManager> links,
                                                         const std::shared_ptr<NagController>& survey);
