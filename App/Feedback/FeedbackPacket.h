#pragma once
// One feedback message as the sender posts it; empty texts are left out of the form.
#include <QString>

namespace Tavrin::App::Feedback {

struct FeedbackPacket {
    QString email;
    QString name;
    QString message;
    QString subject;
    QString userId;
    QString attachment;
    int kind = 0;
};

}  // namespace Tavrin::App::Feedback
