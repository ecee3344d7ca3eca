#pragma once
// Drives the survey dialog: Send is enabled once a score is chosen and posts the model's
// score. Due on the 5th, 15th and 25th launch until a score went out.
#include "src/Applications/Ostrane/Feedback/BaseDialogPresenter.h"

namespace Tavrin::Converter::Feedback {

class NPSDialog;

class NPSDialogPresenter : public BaseDialogPresenter {
    Q_OBJECT
public:
    static constexpr const char* SETTINGS_GROUP = "NPSDialog";

    NPSDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model, NPSDialog* dialog,
                       std::shared_ptr<App::ISettingsManager> settings, std::uint64_t launchCount);

    bool NeedToShowDialog() const override;
    void OnSendRequested();
    std::string GetSettingsKey() const override { return SETTINGS_GROUP; }

    void OnUserEmailChanged() override {}
    void OnFeedbackChanged() override {}
    void OnNPSChanged() override;

private:
    QPointer<NPSDialog> m_npsDialog;
};

}  // namespace Tavrin::Converter::Feedback
