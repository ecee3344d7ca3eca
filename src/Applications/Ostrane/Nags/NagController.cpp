/*
 * Decides whether to offer the survey, shows it and passes the answer on for posting. All it needs
 * from the application comes through a set of replaceable services, with defaults that look up the
 * running application's managers. An accepted answer goes to the message screens' action strategy
 * if there is one, otherwise directly to the controller's own collector. On quitting, the prompt
 * is to be shown first and the idle wait requested after it, so that the wait covers a post just
 * started.
 */
#include "src/Applications/Ostrane/Nags/NagController.h"

#include "App/Application.h"
#include "App/Links/ILinksManager.h"
#include "App/NagScreen/IActionStrategy.h"
#include "App/NagScreen/IManager.h"
#include "App/NagScreen/IShowStrategy.h"
#include "App/Settings/ISettingsManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "Core/ScopedFunctionCall.h"
#include "Util/Widgets/SpontaneousDialog.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/ExternalStimulus/ExternalStimulusController.h"
#include "src/Applications/Ostrane/Nags/EmailAndNPSCollector.h"
#include "src/Applications/Ostrane/Nags/NPSSurveyDialog.h"
#include "src/Applications/Ostrane/Nags/NagShowStrategy.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"

#include <QUrl>
#include <QVariantMap>

#include <glog/logging.h>

using Tavrin::Converter::EmailAndNPSCollector;
using Tavrin::Converter::ExternalStimulusController;

namespace {

NagController::Services ApplicationServices()
{
    NagController::Services services;
    services.links = Tavrin::App::Application::GetLinksManager();
    services.mail = Tavrin::App::Application::GetMailSettingsManager();
    // Read when the prompt is considered, not when the services are built. Without settings the
    // count is 0, which is no survey run.
    services.launchCount = [] {
        const auto settings = Tavrin::App::Application::GetSettingsManager();
        return settings ? static_cast<long long>(Tavrin::Converter::AppLaunchCounter::Initialize(settings).GetTotalLaunchCount()) : 0LL;
    };
    services.exec = [](Tavrin::Converter::NPSSurveyDialog& dialog) {
        // Shown as the message screens are, so what wraps their show strategy hears of it.
        const auto nags = Tavrin::App::Application::GetNagScreenManager();
        const auto show = nags ? nags->GetShowStrategy() : nullptr;
        if (show)
            return show->ShowNag(Tavrin::App::NagScreen::NPSInfoDialog, dialog) == QDialog::Accepted;
        // With no show strategy installed, the dialog is still positioned as message screens are
        // before it runs.
        NagShowStrategy().Place(dialog);
        return dialog.exec() == QDialog::Accepted;
    };
    // Looked up for each answer, so a strategy installed or replaced after this controller was
    // built is the one used.
    services.actions = [] {
        const auto nags = Tavrin::App::Application::GetNagScreenManager();
        return nags ? nags->GetActionStrategy() : nullptr;
    };
    return services;
}

}  // namespace

// Only the stimulus controller is used; the other two arguments are ignored.
NagController::NagController(Tavrin::App::ITopManager&, Tavrin::TranscoderModel&, std::shared_ptr<ExternalStimulusController> stimuli)
    : NagController(ApplicationServices(), std::move(stimuli))
{
}

// The collector reads m_services, not the parameter, which has been moved from by then. This
// relies on m_services being declared before m_collector.
NagController::NagController(Services services, std::shared_ptr<ExternalStimulusController> stimuli)
    : m_services(std::move(services)), m_stimuli(std::move(stimuli)),
      m_collector(std::make_unique<EmailAndNPSCollector>(m_services.links, m_services.mail, m_services.timeoutMs))
{
}

// Defined here, where the collector's type is complete, as the unique_ptr needs for deleting it.
NagController::~NagController() = default;

// Both copies have to change together: the one in the services decides whether the survey is
// offered, the collector's own is for its posts.
void NagController::SetLinksManager(std::shared_ptr<Tavrin::App::ILinksManager> links)
{
    m_services.links = links;
    m_collector->SetLinksManager(std::move(links));
}

bool NagController::IsSurveyLaunch(long long launchCount) { return launchCount == 5 || launchCount == 15 || launchCount == 25; }

bool NagController::ShowNPSInfoDialog(bool force) const
{
    // Update prompts wait while the survey may be on screen.
    const auto stimuli = m_stimuli;
    // Both callbacks hold a shared copy, so the controller stays alive until updates are released
    // on whichever return is taken; without a controller they do nothing.
    Tavrin::Core::ScopedFunctionCall holdUpdates(
        [stimuli] {
            if (stimuli)
                stimuli->Do(ExternalStimulusController::Block, {ExternalStimulusController::UpdateRequests});
        },
        [stimuli] {
            if (stimuli)
                stimuli->Do(ExternalStimulusController::Exec, {ExternalStimulusController::UpdateRequests});
        });
    // Forcing skips only the already-answered and run-count checks; the address, busy and exec
    // checks below still apply.
    if (!force) {
        if (m_services.mail && m_services.mail->GetBool(EmailAndNPSCollector::SETTINGS_KEY_NPS_INFO_COLLECTED, false))
            return false;
        if (!IsSurveyLaunch(m_services.launchCount ? m_services.launchCount() : 0))
            return false;
    }
    const QUrl target(m_services.links ? m_services.links->GetUrl(Tavrin::NPS_URL_POST) : QString());
    if (!EmailAndNPSCollector::IsAllowedTarget(target)) {
        LOG(INFO) << "No survey address configured; the survey is not offered";
        return false;
    }
    // A second answer would be dropped by the collector while a post is running, so the user is
    // not asked for one.
    if (m_collector->IsBusy() || !m_services.exec)
        return false;
    Tavrin::Converter::NPSSurveyDialog dialog(Tavrin::Util::SpontaneousDialog::GetMainWindow());
    if (m_services.exec(dialog) && dialog.Score() >= 0) {
        const auto actions = m_services.actions ? m_services.actions() : nullptr;
        if (actions) {
            const QVariantMap answer{{QStringLiteral("nps"), dialog.Score()},
                                     {QStringLiteral("email"), dialog.Email()},
                                     {QStringLiteral("comment"), dialog.Comment()}};
            // The keys must match those the action strategy reads. Its result is ignored, because
            // the return value here tells that the survey was shown, not that it was sent.
            actions->PerformCustomAction({Tavrin::App::NagScreen::NPSInfoDialog},
                                         QLatin1String(EmailAndNPSCollector::NAG_ACTION_COLLECT_NPS_INFO), answer);
            return true;
        }
        m_collector->SetUserNPS(dialog.Score());
        m_collector->SetUserEmail(dialog.Email());
        m_collector->SetUserComment(dialog.Comment());
        m_collector->SendNPSInfoData();
    }
    return true;
}

void NagController::WhenIdle(std::function<void()> done) const
{
    if (!done)
        return;
    if (!m_collector->IsBusy()) {
        done();
        return;
    }
    auto* collector = m_collector.get();
    // The slot needs its own connection handle, which exists only once connect() has returned; the
    // shared holder lets it be filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(collector, &EmailAndNPSCollector::Finished, collector, [connection, done](bool) {
        // Disconnected first so that done runs once, although the collector emits Finished for
        // later posts too. If the collector is destroyed before finishing, done is not called.
        QObject::disconnect(*connection);
        done();
    });
}
