/*
 * Builds the feedback parts and connects them through a set of replaceable services. The
 * constructor goes from the hashed user id to the sender, then to the dialogs, and last to the two
 * presenters, which share one model and one sender. The leave-feedback command takes another path:
 * it checks the connection and then calls the survey service, without touching the dialogs built
 * here.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackMediator.h"

#include "App/Application.h"
#include "App/NagScreen/IManager.h"
#include "App/Network/InternetConnectionChecker.h"
#include "App/Settings/ISettingsManager.h"
#include "src/Applications/Ostrane/Application.h"
#include "src/Applications/Ostrane/Feedback/FeedbackDialog.h"
#include "src/Applications/Ostrane/Feedback/FeedbackDialogPresenter.h"
#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"
#include "src/Applications/Ostrane/Feedback/FeedbackSenderController.h"
#include "src/Applications/Ostrane/Feedback/NPSDialog.h"
#include "src/Applications/Ostrane/Feedback/NPSDialogPresenter.h"
#include "src/Applications/Ostrane/Nags/NagController.h"
#include "src/Applications/Ostrane/Nags/NoInternetAlertBox.h"
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"
#include "src/Applications/Ostrane/Statistics/StatisticsHandler.h"

#include <QCoreApplication>
#include <QCryptographicHash>

#include <glog/logging.h>

namespace Tavrin::Converter::Feedback {

QString GenerateUserId(const QString& hardwareId)
{
    const QByteArray bytes = hardwareId.toUtf8();
    if (bytes.isEmpty()) {
        LOG(ERROR) << "HardwareID is empty";
        return {};
    }
    // The hash has 16 bytes, so the result has 32 characters. toHex gives lower case, hence the
    // toUpper.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

FeedbackMediator::Services FeedbackMediator::Services::FromApplication()
{
    Services services;
    services.settings = App::Application::GetSettingsManager();
    const auto settings = services.settings;
    // The lambda holds its own shared pointer, so the settings live as long as the service does.
    services.hardwareId = [settings] { return StatisticsHandler::InstallationHardwareId(settings); };
    // Without settings the count is 0, which is none of the launches on which the feedback dialog
    // is due.
    services.launchCount = [settings] { return settings ? static_cast<long long>(AppLaunchCounter::Initialize(settings).GetTotalLaunchCount()) : 0LL; };
    services.url = [](URLKeys key) {
        // The application is looked up at the time of the call; with no instance the address is
        // empty.
        const App::Application* application = App::Application::Instance();
        return application ? application->GetUrl(key) : QString();
    };
    services.online = [] { return App::IsInternetConnectionAvailable(); };
    services.nags = App::Application::GetNagScreenManager();
    services.showSurvey = [] {
        const auto* application = qobject_cast<ConverterApplication*>(QCoreApplication::instance());
        // Does nothing when the application is of another type or has no nag controller yet.
        if (application && application->m_nagController)
            application->m_nagController->ShowNPSInfoDialog(true);
    };
    services.showOffline = [] {
        NoInternetAlertBox box(nullptr);
        box.exec();
    };
    services.makeSender = [](const QString& userId) { return std::make_shared<FeedbackSenderController>(userId); };
    return services;
}

FeedbackMediator::FeedbackMediator(QWidget* parent, Services services) : m_services(std::move(services))
{
    m_model = std::make_shared<FeedbackModel>();
    // Comes before the sender, which is made with this id. Without a hardware id the user id is
    // empty and the sender is still made.
    m_userId = GenerateUserId(m_services.hardwareId ? m_services.hardwareId() : QString());
    if (m_services.makeSender)
        m_sender = m_services.makeSender(m_userId);
    m_npsDialog = new NPSDialog(parent);
    m_feedbackDialog = new FeedbackDialog(parent);
    const long long launches = m_services.launchCount ? m_services.launchCount() : 0;
    // A negative count becomes 0. Cast directly, -1 would turn into 18446744073709551615.
    const std::uint64_t count = launches < 0 ? 0 : static_cast<std::uint64_t>(launches);
    // A new presenter has a reference count of 0; assigning it to the intrusive pointer takes the
    // first reference. Both presenters hear the shared sender and tell their outcomes apart by
    // request id.
    m_npsPresenter = new NPSDialogPresenter(m_sender, m_model, m_npsDialog, m_services.settings, count);
    m_feedbackPresenter = new FeedbackDialogPresenter(m_sender, m_model, m_feedbackDialog, m_services.settings, count);
    if (m_services.url) {
        m_feedbackPresenter->SetPrivacyPolicyURL(m_services.url(PRIVACY_POLICY_URL));
        m_feedbackPresenter->SetTechnicalSupportURL(m_services.url(CONTACT_SUPPORT_menu));
    }
}

FeedbackMediator::~FeedbackMediator()
{
    // Dropping the last reference deletes the presenter, which then unregisters from the model and
    // the sender while both still exist. The dialogs aren't deleted here; their parent widget owns
    // them.
    m_npsPresenter.reset();
    m_feedbackPresenter.reset();
}

// Null once the parent has destroyed the dialog, because QPointer clears itself.
FeedbackDialog* FeedbackMediator::GetFeedbackDialog() const { return m_feedbackDialog.data(); }
NPSDialog* FeedbackMediator::GetNPSDialog() const { return m_npsDialog.data(); }

// The dialogs translate their own texts, but title and product name come from outside, so the
// caller has to pass them again after a language change.
void FeedbackMediator::Retranslate(const QString& productName, const QString& title)
{
    if (m_npsDialog) {
        m_npsDialog->SetTitle(title);
        m_npsDialog->SetProductName(productName);
    }
    if (m_feedbackDialog) {
        m_feedbackDialog->SetTitle(title);
        m_feedbackDialog->SetProductName(productName);
    }
}

void FeedbackMediator::ExecFeedbackAndNPSDialog()
{
    // A missing online service counts as no connection.
    if (!(m_services.online && m_services.online())) {
        if (m_services.showOffline)
            m_services.showOffline();
        return;
    }
    // The refresh comes before the survey call, which is made whatever the refresh brought.
    if (m_services.nags && !m_services.nags->isTriggerAvailable(QStringLiteral("nps")))
        m_services.nags->refresh();
    if (m_services.showSurvey)
        m_services.showSurvey();
}

// Doesn't ask NeedToShowDialog; whether the dialog is due is left to the caller. False also stands
// for a dialog that no longer exists.
bool FeedbackMediator::ExecFeedbackDialog() { return m_feedbackPresenter && m_feedbackPresenter->ExecDialog(); }
bool FeedbackMediator::ExecNPSDialog() { return m_npsPresenter && m_npsPresenter->ExecDialog(); }

}  // namespace Tavrin::Converter::Feedback
