#pragma once
// Drives the feedback dialog: its fields follow the model and the model follows the user's
// typing; Send posts the model's message and e-mail; the first success hides the privacy
// row for good. Due on the 3rd, 13th and 23rd launch until a message went out.
#include "src/Applications/Ostrane/Feedback/BaseDialogPresenter.h"

namespace Tavrin::Converter::Feedback {

class FeedbackDialog;

class FeedbackDialogPresenter : public BaseDialogPresenter {
    Q_OBJECT
public:
    static constexpr const char* SETTINGS_GROUP = "FeedbackDialog";
    static constexpr const char* KEY_SHOW_PRIVACY_POLICY = "ShouldShowPrivacyPolicyLink";

    FeedbackDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model,
                            FeedbackDialog* dialog, std::shared_ptr<App::ISettingsManager> settings,
                            std::uint64_t launchCount);

    void SetPrivacyPolicyURL(const QString& url);
    void SetTechnicalSupportURL(const QString& url);
    bool NeedToShowDialog() const override;
    void OnSendRequested();
    void OnSendingFinished(IFeedbackSender::RequestID id, bool success) override;
    std::string GetSettingsKey() const override { return SETTINGS_GROUP; }

    void OnUserEmailChanged() override;
    void OnFeedbackChanged() override;
    void OnNPSChanged() override {}

private:
    std::string PrivacyKey() const;

    QPointer<FeedbackDialog> m_feedbackDialog;
    bool m_dialogWriting = false;
};

}  // namespace Tavrin::Converter::Feedback
