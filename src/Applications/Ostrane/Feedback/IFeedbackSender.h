#pragma once
// Sends one feedback message or survey score at a time; a send while another is pending is
// refused with -1. Each accepted send ends in one OnSendingFinished with its id.
#include <QString>

#include <cstdint>

namespace Tavrin::Converter::Feedback {

class IFeedbackSenderObserver;

class IFeedbackSender {
public:
    using RequestID = std::int64_t;
    static constexpr RequestID NoRequest = -1;

    virtual void RegisterEventHandler(IFeedbackSenderObserver* observer) = 0;
    virtual void UnregisterEventHandler(IFeedbackSenderObserver* observer) = 0;
    virtual ~IFeedbackSender() = default;
    virtual RequestID SendFeedback(const QString& feedback, const QString& email) = 0;
    virtual RequestID SendNPS(int score) = 0;
};

class IFeedbackSenderObserver {
public:
    virtual void OnSendingFinished(IFeedbackSender::RequestID id, bool success) = 0;
    virtual ~IFeedbackSenderObserver() = default;
};

}  // namespace Tavrin::Converter::Feedback
