/*
 * Sends this process's working folder and arguments to the running instance over a local socket,
 * then blocks for the answer. The outcome is kept for shouldStopNow; a failure before the answer
 * leaves it unchanged, false at first, so the process carries on.
 */
#include "App/SingleInstance/OtherInstancesHandler.h"

#include "App/SingleInstance/InstanceMessage.h"
#include "App/SingleInstance/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>

#include <glog/logging.h>

namespace Tavrin::App {

namespace {
// Applies to connecting, writing and answering separately, not to the whole exchange.
constexpr int kTimeoutMs = 3000;
}

OtherInstancesHandler::OtherInstancesHandler(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}
OtherInstancesHandler::~OtherInstancesHandler() = default;

void OtherInstancesHandler::processInstances(int flags)
{
    if (!(flags & Activate))
        return;
    // Built from the same key as the listener's path, so both sides must use equal keys.
    const QString path = SingleInstance::ServerPath(m_key);
    if (path.isEmpty())
        return;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kTimeoutMs)) {
        LOG(WARNING) << "The running instance does not answer: " << socket.errorString().toStdString();
        return;
    }
    QStringList arguments = QCoreApplication::arguments();
    // The first argument is the program itself.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    // The folder goes along because relative paths among the arguments depend on it.
    socket.write(InstanceMessage::Encode({QDir::currentPath(), arguments}));
    if (!socket.waitForBytesWritten(kTimeoutMs)) {
        LOG(WARNING) << "Cannot reach the running instance";
        return;
    }
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    // The five bytes of the answer may come in pieces, such as "ST" and then "OP\n". Bytes already
    // buffered are taken before waiting, since the wait is for new data.
    while (answer.size() < InstanceMessage::kStopAnswer.size() && timer.elapsed() < kTimeoutMs) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(kTimeoutMs - static_cast<int>(timer.elapsed())))
            break;
        answer += socket.readAll();
    }
    // A partial answer counts as none.
    m_stopNow = answer.startsWith(InstanceMessage::kStopAnswer);
    VLOG(1) << "Running instance answered " << (m_stopNow ? "stop" : "nothing");
}

}  // namespace Tavrin::App
