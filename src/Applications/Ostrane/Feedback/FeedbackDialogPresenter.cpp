/*
 * Joins one feedback dialog to the model and the sender. Typing goes from the dialog to the model,
 * other changes of the model come back to the dialog, and a send reads the model. m_dialogWriting
 * marks the first direction, so that the second doesn't answer it. On an outcome this class does
 * its own part first and then hands over to the base, which ends the request.
 */
#include "src/Applications/Ostrane/Feedback/FeedbackDialogPresenter.h"

#include "App/Settings/ISettingsManager.h"
#include "Core/ScopedFunctionCall.h"
#include "src/Applications/Ostrane/Feedback/FeedbackDialog.h"
#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"

namespace Tavrin::Converter::Feedback {

FeedbackDialogPresenter::FeedbackDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model,
                                                 FeedbackDialog* dialog, std::shared_ptr<App::ISettingsManager> settings,
                                                 std::uint64_t launchCount)
    : BaseDialogPresenter(std::move(sender), std::move(model), dialog, std::move(settings), launchCount),
      m_feedbackDialog(dialog)
{
    if (!dialog)
        return;
    // Read through m_settings because the parameter has been moved from. Without settings or a
    // stored value the privacy row shows.
    dialog->ShowPrivacyPolicy(!m_settings || m_settings->GetBool(PrivacyKey(), true));
    // Without a model the limit is 0, so Send stays disabled.
    dialog->SetMaxFeedbackLength(m_model ? m_model->GetMaxFeedbackLength() : 0);
    connect(dialog, &FeedbackDialog::SendRequested, this, &FeedbackDialogPresenter::OnSendRequested);
    connect(dialog, &FeedbackDialog::FeedbackChanged, this, [this] {
        Core::ScopedFunctionCall writing([this] { m_dialogWriting = true; }, [this] { m_dialogWriting = false; });
        if (m_model && m_feedbackDialog)
            m_model->SetFeedback(m_feedbackDialog->GetFeedback());
    });
    connect(dialog, &FeedbackDialog::EmailChanged, this, [this] {
        // While the flag is set, OnUserEmailChanged leaves the field alone. An echo would end in
        // setText, which moves the cursor to the end while the user types in the middle.
        Core::ScopedFunctionCall writing([this] { m_dialogWriting = true; }, [this] { m_dialogWriting = false; });
        if (m_model && m_feedbackDialog)
            m_model->SetUserEmail(m_feedbackDialog->GetEmail());
    });
}

std::string FeedbackDialogPresenter::PrivacyKey() const { return GetSettingsKey() + "/" + KEY_SHOW_PRIVACY_POLICY; }

void FeedbackDialogPresenter::SetPrivacyPolicyURL(const QString& url)
{
    if (m_feedbackDialog)
        m_feedbackDialog->SetPrivacyPolicyURL(url);
}

void FeedbackDialogPresenter::SetTechnicalSupportURL(const QString& url)
{
    if (m_feedbackDialog)
        m_feedbackDialog->SetTechnicalSupportURL(url);
}

bool FeedbackDialogPresenter::NeedToShowDialog() const
{
    if (IsFeedbackSent())
        return false;
    // The count must match exactly, so a missed turn isn't made up: after launch 3 the next is 13,
    // not 4.
    return m_launchCount == 3 || m_launchCount == 13 || m_launchCount == 23;
}

void FeedbackDialogPresenter::OnSendRequested()
{
    // A second click while a send is pending is dropped, so m_pending never loses the id it waits
    // for.
    if (IsSendingInProgress() || !m_sender || !m_model)
        return;
    m_pending = m_sender->SendFeedback(m_model->GetFeedback(), m_model->GetUserEmail());
}

void FeedbackDialogPresenter::OnSendingFinished(IFeedbackSender::RequestID id, bool success)
{
    // The same match as in the base, made here first because the base call clears m_pending.
    if (success && id == m_pending && m_pending != IFeedbackSender::NoRequest) {
        if (m_settings)
            m_settings->SetBool(PrivacyKey(), false);
        if (m_feedbackDialog) {
            m_feedbackDialog->ShowPrivacyPolicy(false);
            // Clearing emits FeedbackChanged, which empties the model's message too. The e-mail
            // address stays for the next time.
            m_feedbackDialog->ClearFeedback();
        }
    }
    BaseDialogPresenter::OnSendingFinished(id, success);
}

void FeedbackDialogPresenter::OnUserEmailChanged()
{
    if (!m_dialogWriting && m_feedbackDialog && m_model)
        m_feedbackDialog->SetEmail(m_model->GetUserEmail());
}

void FeedbackDialogPresenter::OnFeedbackChanged()
{
    if (!m_dialogWriting && m_feedbackDialog && m_model)
        m_feedbackDialog->SetFeedback(m_model->GetFeedback());
}

}  // namespace Tavrin::Converter::Feedback
