#pragma once
// The one request a later instance sends to the running one, and its answer.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Tavrin::App::InstanceMessage {

struct Activation {
    QString workingFolder;
    QStringList arguments;
};

constexpr int kMaxSize = 1 << 20;
inline const QByteArray kStopAnswer = QByteArrayLiteral("STOP\n");

QByteArray Encode(const Activation& activation);
// Empty until the whole message has arrived; throws nothing.
std::optional<Activation> Decode(const QByteArray& data);

}  // namespace Tavrin::App::InstanceMessage
