#pragma once
// What the user entered for feedback: an e-mail address, a message of at most 1300 bytes of
// UTF-8 and a score from 0 to 10 (-1 until one is set). Observers hear only real changes.
// GUI thread.
#include "src/Applications/Ostrane/Feedback/IFeedbackModelObserver.h"

#include <QString>

#include <memory>

namespace Tavrin::Converter::Feedback {

class FeedbackModel {
public:
    FeedbackModel();
    ~FeedbackModel();

    QString GetUserEmail() const;
    void SetUserEmail(const QString& email);
    QString GetFeedback() const;
    // A text longer than the maximum is not taken.
    void SetFeedback(const QString& feedback);
    int GetMaxFeedbackLength() const;
    int GetNPS() const;
    void SetNPS(int score);

    void RegisterEventHandler(IFeedbackModelObserver* observer);
    void UnregisterEventHandler(IFeedbackModelObserver* observer);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Feedback
