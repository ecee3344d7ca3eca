#pragma once
// What the feedback and survey presenters share: the pending send, the "IsSent" key of
// their settings group, and the alert that tells how a send ended. Reference counted; the
// last Release deletes it. GUI thread.
#include "Core/RefCountable.h"
#include "src/Applications/Ostrane/Feedback/IFeedbackModelObserver.h"
#include "src/Applications/Ostrane/Feedback/IFeedbackSender.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMessageBox;

namespace Tavrin::App {
class ISettingsManager;
}

namespace Tavrin::Converter::Feedback {

class FeedbackModel;

class BaseDialogPresenter : public QObject,
                            public IFeedbackSenderObserver,
                            public IFeedbackModelObserver,
                            public virtual IRefCountable {
    Q_OBJECT
public:
    BaseDialogPresenter(std::shared_ptr<IFeedbackSender> sender, std::shared_ptr<FeedbackModel> model, QDialog* dialog,
                        std::shared_ptr<App::ISettingsManager> settings, std::uint64_t launchCount);
    ~BaseDialogPresenter() override;

    void AddRef() const override;
    long GetRefCount() const override;
    void Release() const override;
    virtual bool NeedToShowDialog() const = 0;
    void OnSendingFinished(IFeedbackSender::RequestID id, bool success) override;
    virtual std::string GetSettingsKey() const = 0;

    // Runs the dialog modally; true when it ended accepted.
    bool ExecDialog();
    bool IsFeedbackSent() const;
    bool IsSendingInProgress() const;
    void ShowFinishedAlertBox(bool success);
    std::string GetIsFeedbackSentKey() const;

    // How the finish alert is shown; modal by default.
    void SetAlertRunner(std::function<void(QMessageBox&)> run) { m_runAlert = std::move(run); }

protected:
    std::shared_ptr<IFeedbackSender> m_sender;
    std::shared_ptr<FeedbackModel> m_model;
    std::shared_ptr<App::ISettingsManager> m_settings;
    std::uint64_t m_launchCount;
    IFeedbackSender::RequestID m_pending = IFeedbackSender::NoRequest;
    QPointer<QDialog> m_dialog;

private:
    mutable std::atomic<long> m_refs{0};
    std::function<void(QMessageBox&)> m_runAlert;
};

}  // namespace Tavrin::Converter::Feedback
