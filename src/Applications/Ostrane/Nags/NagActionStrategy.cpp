/*
 * Turns actions chosen on message screens into opened links or survey posts. Links go straight to
 * the links manager, while the two survey actions copy their values into a collector obtained
 * through a callback and start its post. The factory at the end ties that callback to the survey
 * controller, so that prompt and message screens share one collector and its limit of one post at
 * a time.
 */
#include "src/Applications/Ostrane/Nags/NagActionStrategy.h"

#include "App/Links/ILinksManager.h"
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"
#include "src/Applications/Ostrane/Nags/NagController.h"

#include <QVariantMap>

#include <glog/logging.h>

using Tavrin::Converter::EmailAndNPSCollector;

NagActionStrategy::NagActionStrategy(std::shared_ptr<Tavrin::App::ILinksManager> links) : m_links(std::move(links)) {}

void NagActionStrategy::SetSurveySender(SurveySender sender) { m_surveySender = std::move(sender); }

void NagActionStrategy::SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links) { m_links = std::move(links); }

// True means the address was handed to the links manager, not that a page opened.
bool NagActionStrategy::OpenUrl(const Context&, const QUrl& url)
{
    if (!m_links || url.isEmpty())
        return false;
    m_links->OpenUrl(url.toString(QUrl::FullyEncoded));
    return true;
}

bool NagActionStrategy::OpenUrlKey(const Context&, const QString& key)
{
    if (!m_links || key.isEmpty())
        return false;
    m_links->OpenUrl(key);
    return true;
}

bool NagActionStrategy::PerformCustomAction(const Context& context, const QString& name, const QVariant& data)
{
    const bool email = name == QLatin1String(EmailAndNPSCollector::NAG_ACTION_COLLECT_EMAIL);
    const bool survey = name == QLatin1String(EmailAndNPSCollector::NAG_ACTION_COLLECT_NPS_INFO);
    if (!email && !survey)
        return false;
    // Asked for at each action rather than stored, because the collector's holder may be gone by
    // then.
    EmailAndNPSCollector* collector = m_surveySender ? m_surveySender() : nullptr;
    if (!collector) {
        LOG(WARNING) << "No survey sender for " << name.toStdString() << " of " << context.nagId.toStdString();
        return false;
    }
    // Data that is not a map gives an empty one: the sign-up then fails for lack of an address,
    // while the survey goes out with score 0.
    const QVariantMap values = data.toMap();
    if (email) {
        collector->SetUserName(values.value(QStringLiteral("name")).toString());
        collector->SetUserEmail(values.value(QStringLiteral("email")).toString());
        // True only says that a request was started; its outcome comes later with the collector's
        // Finished signal.
        return collector->SendUserEmailData();
    }
    // A missing or non-numeric score counts as 0.
    collector->SetUserNPS(values.value(QStringLiteral("nps")).toInt());
    collector->SetUserEmail(values.value(QStringLiteral("email")).toString());
    collector->SetUserComment(values.value(QStringLiteral("comment")).toString());
    return collector->SendNPSInfoData();
}

std::shared_ptr<NagActionStrategy> MakeNagActionStrategy(std::shared_ptr<Tavrin::App::ILinksManager> links,
                                                         const std::shared_ptr<NagController>& survey)
{
    auto strategy = std::make_shared<NagActionStrategy>(links);
    if (!survey)
        return strategy;
    survey->SetLinksManager(std::move(links));
    // A weak pointer keeps the strategy from prolonging the controller's life. The lock ends with
    // this call, so the returned collector is usable only while another owner holds the
    // controller.
    strategy->SetSurveySender([weakSurvey = std::weak_ptr<NagController>(survey)] {
        const std::shared_ptr<NagController> holder = weakSurvey.lock();
        return holder ? holder->Collector() : nullptr;
    });
    return strategy;
}
