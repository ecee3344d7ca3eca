#pragma once
// The feedback sender of the main window over the framework's feedback poster. GUI thread.
#include "src/Applications/Ostrane/Feedback/IFeedbackSender.h"

#include <QObject>

#include <memory>

namespace Tavrin::App::Feedback {
class FeedbackSender;
}

namespace Tavrin::Converter::Feedback {

class FeedbackSenderController : public QObject, public IFeedbackSender {
    Q_OBJECT
public:
    // Posts through the running application's configuration.
    explicit FeedbackSenderController(const QString& userId);
    // Posts through the given sender (this object becomes its parent).
    FeedbackSenderController(const QString& userId, App::Feedback::FeedbackSender* sender);
    ~FeedbackSenderController() override;

    void RegisterEventHandler(IFeedbackSenderObserver* observer) override;
    void UnregisterEventHandler(IFeedbackSenderObserver* observer) override;
    RequestID SendFeedback(const QString& feedback, const QString& email) override;
    RequestID SendNPS(int score) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Feedback
