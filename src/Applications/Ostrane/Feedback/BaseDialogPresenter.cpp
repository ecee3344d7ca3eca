/*
 * Carries a send from its request to the closing alert for the presenters built on it. A derived
 * class keeps the id it got from the sender in m_pending; OnSendingFinished takes the outcome with
 * that id, ends the request, records a success in the settings, closes the dialog and shows the
 * alert. The constructor registers the object with the model and the sender, and the destructor
 * takes it off both. Dialog, settings, model and sender may be null, and a step that needs the
 * missing one is skipped.
 */
#include "src/Applications/Ostrane/Feedback/BaseDialogPresenter.h"

#include "App/Settings/ISettingsManager.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLayoutItem>
#include <QPushButton>
#include <QStyleFactory>

#include <glog/logging.h>

namespace Tavrin::Converter::Feedback {

namespace {
QString T(const char* text) { return QCoreApplication::translate("FeedbackDialog", text); }
}  // namespace

BaseDialogPresenter::BaseDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model,
                                         QDialog* dialog, std::shared_ptr<App::ISettingsManager> settings,
                                         std::uint64_t launchCount)
    : m_sender(std::move(sender)), m_model(std::move(model)), m_settings(std::move(settings)), m_launchCount(launchCount),
      m_dialog(dialog), m_runAlert([](QMessageBox& box) { box.exec(); })
{
    if (m_model)
        m_model->RegisterEventHandler(this);
    if (m_sender)
        m_sender->RegisterEventHandler(this);
    // CustomizeWindowHint drops the default title bar hints, so the close button has to be asked
    // for by name. setWindowFlags hides a widget that is on screen, so this belongs before the
    // dialog is shown.
    if (m_dialog)
        m_dialog->setWindowFlags(m_dialog->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
}

BaseDialogPresenter::~BaseDialogPresenter()
{
    if (m_model)
        m_model->UnregisterEventHandler(this);
    if (m_sender)
        m_sender->UnregisterEventHandler(this);
}

void BaseDialogPresenter::AddRef() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
long BaseDialogPresenter::GetRefCount() const { return m_refs.load(std::memory_order_acquire); }
void BaseDialogPresenter::Release() const
{
    // fetch_sub returns the count before the subtraction, so 1 means that the last reference has
    // just gone. The acq_rel order lets the deleting thread see what other holders wrote before
    // they let go.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool BaseDialogPresenter::ExecDialog() { return m_dialog && m_dialog->exec() == QDialog::Accepted; }

std::string BaseDialogPresenter::GetIsFeedbackSentKey() const { return GetSettingsKey() + "/IsSent"; }

bool BaseDialogPresenter::IsFeedbackSent() const { return m_settings && m_settings->GetBool(GetIsFeedbackSentKey(), false); }

bool BaseDialogPresenter::IsSendingInProgress() const { return m_pending != IFeedbackSender::NoRequest; }

void BaseDialogPresenter::OnSendingFinished(IFeedbackSender::RequestID id, bool success)
{
    // An outcome with another id belongs to someone else's request: with 7 pending, 5 changes
    // nothing here.
    if (id != m_pending || m_pending == IFeedbackSender::NoRequest)
        return;
    // Cleared before the alert, which by default runs its own event loop. By then a new send is
    // possible, and a second outcome with the same id is dropped.
    m_pending = IFeedbackSender::NoRequest;
    LOG(INFO) << __func__ << ": " << "Feedback sending finished with status" << (success ? 1 : 0);
    if (success) {
        if (m_settings)
            m_settings->SetBool(GetIsFeedbackSentKey(), true);
        // Accepting hides the form before the alert appears. After a failure the form stays open
        // with its text, ready for another try.
        if (m_dialog)
            m_dialog->accept();
    }
    ShowFinishedAlertBox(success);
}

void BaseDialogPresenter::ShowFinishedAlertBox(bool success)
{
    Util::AlertBox box(success ? Util::AlertBox::Notice : Util::AlertBox::Error, T("Leave feedback..."),
                       success ? T("Sending was successful") : T("Sending feedback failed"), QMessageBox::Cancel,
                       m_dialog.data());
    if (QAbstractButton* close = box.button(QMessageBox::Cancel))
        close->setText(T("Close"));
    box.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    box.setObjectName(success ? QStringLiteral("successSendingOfFeedbackAlertBox")
                              : QStringLiteral("failedSendingOfFeedbackAlertBox"));
    box.setInformativeText(success ? T("Your feedback has been received. Thanks for your time!")
                                   : T("Check your internet connection and try again"));
    // The box goes without its icon.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        if (QLayoutItem* item = grid->itemAtPosition(0, 0)) {
            if (QWidget* icon = item->widget()) {
                grid->removeWidget(icon);
                icon->hide();
                icon->setParent(m_dialog.data());
            }
        }
    }
    if (m_runAlert)
        m_runAlert(box);
}

}  // namespace Tavrin::Converter::Feedback
