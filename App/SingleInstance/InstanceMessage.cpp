/*
 * Turns an activation request into bytes and back: a four-byte length, then a body with the
 * working folder and the arguments. Both directions must keep the same field order and stream
 * version, because the two ends are separate processes.
 */
#include "App/SingleInstance/InstanceMessage.h"

#include <QDataStream>
#include <QIODevice>

namespace Tavrin::App::InstanceMessage {

QByteArray Encode(const Activation& activation)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out << activation.workingFolder << activation.arguments;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default: a body of 30 bytes gives the prefix 00 00 00 1E
    // and a message of 34 bytes.
    out << static_cast<quint32>(body.size());
    message.append(body);
    return message;
}

std::optional<Activation> Decode(const QByteArray& data)
{
    if (data.size() < 4)
        return std::nullopt;
    QDataStream in(data);
    quint32 size = 0;
    in >> size;
    // With a length of 30 and 20 bytes received, 16 is less than 30, so the message is not
    // complete yet. The check above keeps the subtraction from going negative.
    if (size > static_cast<quint32>(kMaxSize) || static_cast<quint32>(data.size() - 4) < size)
        return std::nullopt;
    QDataStream body(data.mid(4, static_cast<int>(size)));
    body.setVersion(QDataStream::Qt_5_15);
    Activation activation;
    body >> activation.workingFolder >> activation.arguments;
    // A body whose fields run past its stated length ends up here.
    if (body.status() != QDataStream::Ok)
        return std::nullopt;
    return activation;
}

}  // namespace Tavrin::App::InstanceMessage
