/*
 * Converts calls to and from a byte stream in which a 4-byte length precedes each body. EncodeCall
 * builds one whole message; TakeCall is called repeatedly on a growing buffer and takes one
 * message off its front each time.
 */
#include "App/IPC/IPCMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace Tavrin::App::IPCMessage {

QByteArray EncodeCall(const Call& call)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        // Writer and reader must set the same stream version, and the fields must be read in the
        // order written here.
        out.setVersion(QDataStream::Qt_5_15);
        out << QString::fromStdString(call.name);
        for (int p : call.version.parts)
            out << static_cast<qint32>(p);
        out << QString::fromStdString(call.version.suffix);
        QStringList args;
        for (const auto& a : call.arguments)
            args << QString::fromStdString(a);
        out << args;
    }
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // The prefix counts the body alone: a 40-byte body makes a 44-byte message.
    out << static_cast<quint32>(body.size());
    return message + body;
}

std::optional<Call> TakeCall(QByteArray& buffer, bool& malformed)
{
    malformed = false;
    if (buffer.size() < 4)
        return std::nullopt;
    quint32 size = 0;
    {
        QDataStream in(buffer.left(4));
        in >> size;
    }
    // Checked before waiting for the body, so an oversized length is rejected at once instead of
    // letting the buffer grow towards it.
    if (size > static_cast<quint32>(kMaxSize)) {
        malformed = true;
        return std::nullopt;
    }
    if (static_cast<quint32>(buffer.size() - 4) < size)
        return std::nullopt;
    QDataStream in(buffer.mid(4, static_cast<int>(size)));
    in.setVersion(QDataStream::Qt_5_15);
    // The message is removed before it is decoded, so it is gone from the buffer even when
    // decoding fails.
    buffer.remove(0, static_cast<int>(size) + 4);
    QString name, suffix;
    qint32 parts[4] = {};
    QStringList args;
    in >> name >> parts[0] >> parts[1] >> parts[2] >> parts[3] >> suffix >> args;
    if (in.status() != QDataStream::Ok) {
        malformed = true;
        return std::nullopt;
    }
    Call call{UniqueIPC::ApiVersion(parts[0], parts[1], parts[2], parts[3], suffix.toStdString()), name.toStdString(), {}};
    for (const QString& a : args)
        call.arguments.push_back(a.toStdString());
    return call;
}

}  // namespace Tavrin::App::IPCMessage
