/*
 * Connects the survey dialog, the model and the sender. A chosen rating goes from the dialog into
 * the model; the model's change comes back through OnNPSChanged, which enables Send and checks the
 * matching button. The round ends there, since that button is already checked. Send posts the
 * model's score, not the dialog's.
 */
#include "src/Applications/Ostrane/Feedback/NPSDialogPresenter.h"

#include "src/Applications/Ostrane/Feedback/FeedbackModel.h"
#include "src/Applications/Ostrane/Feedback/NPSDialog.h"

#include <algorithm>

namespace Tavrin::Converter::Feedback {

NPSDialogPresenter::NPSDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model,
                                       NPSDialog* dialog, std::shared_ptr<App::ISettingsManager> settings,
                                       std::uint64_t launchCount)
    : BaseDialogPresenter(std::move(sender), std::move(model), dialog, std::move(settings), launchCount), m_npsDialog(dialog)
{
    if (!dialog)
        return;
    dialog->SetSendEnabled(false);
    connect(dialog, &NPSDialog::RatingChanged, this, [this] {
        // Clearing the rating emits RatingChanged too, with -1; without this test the model would
        // clamp it to a score of 0.
        if (m_model && m_npsDialog && m_npsDialog->GetRating() >= 0)
            m_model->SetNPS(m_npsDialog->GetRating());
    });
    connect(dialog, &NPSDialog::SendRequested, this, &NPSDialogPresenter::OnSendRequested);
}

bool NPSDialogPresenter::NeedToShowDialog() const
{
    if (IsFeedbackSent())
        return false;
    // Tested for equality: after launch 5 the next chance is launch 15, not launch 6.
    return m_launchCount == 5 || m_launchCount == 15 || m_launchCount == 25;
}

void NPSDialogPresenter::OnSendRequested()
{
    if (IsSendingInProgress() || !m_sender || !m_model)
        return;
    m_pending = m_sender->SendNPS(m_model->GetNPS());
}

void NPSDialogPresenter::OnNPSChanged()
{
    if (!m_npsDialog || !m_model)
        return;
    m_npsDialog->SetSendEnabled(true);
    m_npsDialog->SetRating(std::clamp(m_model->GetNPS(), 0, 10));
}

}  // namespace Tavrin::Converter::Feedback
