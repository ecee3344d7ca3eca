/*
 * Holds a lock file per key and lets its holder listen on a local socket for later instances. The
 * constructor tries the lock once; waitForOtherInstance can try again, and starts the server when
 * the lock is held. A complete request is answered and then passed on as ActivationRequested. The
 * lock must come before the socket, because only its holder may replace the socket file.
 */
#include "App/SingleInstance/SingleInstance.h"

#include "App/LocalSocket/PeerCredentials.h"
#include "App/SingleInstance/InstanceMessage.h"
#include "App/XdgFolders.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#include <glog/logging.h>

#include <memory>

namespace Tavrin::App {

namespace {

// Makes the key usable as a file name: "Main/App 1" becomes "Main_App_1". Keys that differ only in
// replaced characters share one guard.
QString SafeKey(const QString& key)
{
    QString safe = key;
    safe.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    if (safe.isEmpty() || safe == "." || safe == "..")
        safe = "instance";
    return safe;
}

// An empty result means there is no private runtime folder.
QString InFolder(const QString& key, const QString& suffix)
{
    const QString folder = Xdg::PrivateRuntimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(SafeKey(key) + suffix);
}

}  // namespace

// A null lock means running without the guard; the server stays null until the lock is held.
struct SingleInstance::Impl {
    QString key;
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
    bool otherRunning = false;
};

QString SingleInstance::LockFilePath(const QString& key) { return InFolder(key, ".lock"); }
QString SingleInstance::ServerPath(const QString& key) { return InFolder(key, ".socket"); }

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_impl(MakePropagateConst<Impl>())
{
    m_impl->key = key;
    const QString lockPath = LockFilePath(key);
    if (lockPath.isEmpty()) {
        LOG(WARNING) << "No private runtime folder: running without the single-instance guard";
        return;
    }
    m_impl->lock = std::make_unique<QLockFile>(lockPath);
    // Only a live process keeps the lock; a lock left by a crash is taken over.
    m_impl->lock->setStaleLockTime(0);
    m_impl->otherRunning = !waitForOtherInstance(0);
}

SingleInstance::~SingleInstance()
{
    // Closing removes the socket file. Unlocking first would let a new instance create its own
    // socket, which this close could then delete.
    if (m_impl->server)
        m_impl->server->close();
    if (m_impl->lock)
        m_impl->lock->unlock();
}

bool SingleInstance::isOtherInstanceRunning() const { return m_impl->otherRunning; }

// Returns true when this process may go on as the only instance, and false when the lock was not
// obtained in time.
bool SingleInstance::waitForOtherInstance(int milliseconds)
{
    if (!m_impl->lock)
        return true;
    // QLockFile is not recursive, so a lock already held is not tried again.
    if (!m_impl->lock->isLocked() && !m_impl->lock->tryLock(milliseconds))
        return false;
    m_impl->otherRunning = false;
    if (m_impl->server)
        return true;

    const QString path = ServerPath(m_impl->key);
    // A crash leaves its socket file behind, and listen would fail on it. Holding the lock shows
    // that no live instance owns it.
    QLocalServer::removeServer(path);
    m_impl->server = std::make_unique<QLocalServer>();
    // Must be set before listen, which applies it.
    m_impl->server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_impl->server->listen(path)) {
        LOG(WARNING) << "Cannot listen for other instances: " << m_impl->server->errorString().toStdString();
        // The lock still guards against a second instance; only requests from later ones go
        // unanswered.
        return true;
    }
    connect(m_impl->server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_impl->server->nextPendingConnection()) {
            // Checked before readyRead is connected, so nothing from a refused peer is decoded.
            if (!IsPeerOfSameUser(socket->socketDescriptor())) {
                LOG(WARNING) << "Refused an instance request from another user";
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Peeking leaves a partial message in place for the next readyRead. The largest
                // valid message is 4 + 1048576 bytes; the limit lies 4 above that, enough to
                // notice an oversized one.
                const QByteArray data = socket->peek(InstanceMessage::kMaxSize + 8);
                if (data.size() > InstanceMessage::kMaxSize + 4) {
                    socket->abort();
                    return;
                }
                const auto activation = InstanceMessage::Decode(data);
                if (!activation)
                    return;
                // Consumes the request so that it is not decoded a second time.
                socket->readAll();
                socket->write(InstanceMessage::kStopAnswer);
                // The answer goes out before the signal, so slow slots do not keep the waiting
                // sender.
                socket->flush();
                socket->disconnectFromServer();
                LOG(INFO) << "Another instance asked to show the main window";
                emit ActivationRequested(activation->workingFolder, activation->arguments);
            });
        }
    });
    return true;
}

}  // namespace Tavrin::App
