/*
 * Runs a local socket server on its own thread and passes incoming calls to registered invokers.
 * StartCommunication creates the server, moves it to the thread and waits until it listens. From
 * then on the thread's event loop accepts peers, collects their bytes, decodes whole calls and
 * writes a one-byte answer for each. The invoker storage is shared between threads and does its
 * own locking, so invokers can be added before or after the start.
 */
#include "App/IPC/IPCPlatformProtocol.h"

#include "App/Customization/ConfigFile.h"
#include "App/Customization/ICustomizationManager.h"
#include "App/IPC/IPCMessage.h"
#include "App/LocalSocket/PeerCredentials.h"
#include "App/XdgFolders.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

#include <glog/logging.h>

#include <stdexcept>

namespace Tavrin::App {

namespace {

// Serves the socket on the channel's thread.
class Server : public QObject {
public:
    // The storage is held by reference and must outlive the server; the protocol's destructor
    // ensures this by ending the thread first.
    Server(QString path, InvokerStorage& invokers) : m_path(std::move(path)), m_invokers(invokers) {}

    // Must run on the channel's thread, since the QLocalServer made here belongs to the thread
    // that creates it.
    bool Listen(QString& error)
    {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        // A socket file left by a crashed run would make listen() fail, so it is removed first.
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            error = m_server->errorString();
            return false;
        }
        connect(m_server, &QLocalServer::newConnection, this, &Server::Accept);
        return true;
    }

private:
    void Accept()
    {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            if (!IsPeerOfSameUser(socket->socketDescriptor())) {
                LOG(WARNING) << "Refused a platform connection from another user";
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Each connection has its own buffer, shared with its lambda, so a partial message is
            // kept until the next readyRead.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                bool malformed = false;
                // One read may hold several calls or only part of one. Answers carry no id, so the
                // peer matches them by order.
                while (auto call = IPCMessage::TakeCall(*buffer, malformed)) {
                    std::optional<bool> result;
                    try {
                        result = m_invokers.invoke(call->version, call->name, call->arguments);
                    } catch (const std::exception& e) {
                        // An exception must not leave a slot and enter Qt's event loop, so a
                        // throwing handler is answered as false.
                        LOG(ERROR) << "Platform call " << call->name << " failed: " << e.what();
                        result = false;
                    }
                    if (!result)
                        LOG(WARNING) << "No invoker for the platform call " << call->name;
                    const char answer = IPCMessage::EncodeAnswer(result);
                    socket->write(&answer, 1);
                }
                // After a bad message the start of the next one cannot be relied on, so the
                // connection ends. Calls decoded before it have already run.
                if (malformed) {
                    LOG(WARNING) << "Malformed platform message; connection closed";
                    socket->abort();
                }
            });
        }
    }

    QString m_path;
    InvokerStorage& m_invokers;
    QLocalServer* m_server = nullptr;
};

}  // namespace

struct IPCPlatformProtocol::Impl {
    QString interactionId;
    UniqueIPC::ApiVersion version;
    InvokerStorage invokers;
    QThread thread;
    Server* server = nullptr;
};

QString IPCPlatformProtocol::SocketPath(const QString& interactionId)
{
    const QString folder = Xdg::PrivateRuntimeFolder();
    QString name = interactionId;
    // A slash in the id would otherwise lead into another folder: "a/b c" becomes "a_b_c.ipc".
    name.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    if (folder.isEmpty() || name.isEmpty() || name == "." || name == "..")
        return {};
    return QDir(folder).filePath(name + ".ipc");
}

IPCPlatformProtocol::IPCPlatformProtocol(const std::shared_ptr<ICustomizationManager>& customization,
                                         const QString& interactionId, const UniqueIPC::ApiVersion& version,
                                         const QString&, const std::shared_ptr<IApplicationRegistryProvider>&)
    : m_impl(MakePropagateConst<Impl>())
{
    if (!IsSwitchedOn(customization))
        throw std::runtime_error("the platform channel is switched off");
    if (interactionId.isEmpty())
        throw std::runtime_error("no interaction id");
    m_impl->interactionId = interactionId;
    m_impl->version = version;
    m_impl->thread.setObjectName("PlatformIPC");
}

bool IPCPlatformProtocol::IsSwitchedOn(const std::shared_ptr<ICustomizationManager>& customization)
{
    return customization && customization->GetReader().GetBool("Features/PlatformIPC", false);
}

IPCPlatformProtocol::~IPCPlatformProtocol()
{
    // Destroying a running QThread is fatal. The wait lasts until a handler in progress returns,
    // so handlers must not wait for the thread that destroys this object.
    if (m_impl->thread.isRunning()) {
        m_impl->thread.quit();
        m_impl->thread.wait();
    }
}

InvokerStorage& IPCPlatformProtocol::GetInvokerStorage() { return m_impl->invokers; }

// Does nothing when the channel is already running. The caller must not be on the channel's
// thread, because the blocking call below would deadlock.
void IPCPlatformProtocol::StartCommunication()
{
    if (m_impl->thread.isRunning())
        return;
    const QString path = SocketPath(m_impl->interactionId);
    if (path.isEmpty())
        throw std::runtime_error("no private runtime folder for the platform socket");
    auto* server = new Server(path, m_impl->invokers);
    // An object with a parent cannot be moved, hence none is given. The finished connection then
    // deletes the server, as no parent does.
    server->moveToThread(&m_impl->thread);
    QObject::connect(&m_impl->thread, &QThread::finished, server, &QObject::deleteLater);
    m_impl->thread.start();
    bool listening = false;
    QString error;
    // Blocking keeps the captured locals valid and makes the result available here. The thread has
    // to be started already, or nobody would run the call.
    QMetaObject::invokeMethod(server, [&] { listening = server->Listen(error); }, Qt::BlockingQueuedConnection);
    if (!listening) {
        // Stopping the thread deletes the server and allows a later call to try again.
        m_impl->thread.quit();
        m_impl->thread.wait();
        throw std::runtime_error("cannot listen on " + path.toStdString() + ": " + error.toStdString());
    }
    m_impl->server = server;
    LOG(INFO) << "Platform channel listening on " << path.toStdString();
}

void IPCPlatformProtocol::SendImportFromFileStorage(int source)
{
    VLOG(1) << "File-storage import requested (" << source << "), but no platform process exists";
}

}  // namespace Tavrin::App
