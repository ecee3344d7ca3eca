/*
 * Turns "OnAddFiles" messages into calls on the storage's observers. AcceptedFiles filters the
 * text on the calling thread, then the forwarder carries the result to Deliver, which calls the
 * observers or parks the files in pending. The first RegisterEventHandler takes the parked files
 * out and hands them on. Shared state sits in Impl, which handlers and forwarded calls watch
 * through weak pointers, so they do nothing once the proxy is gone. The mutex guards the making of
 * the observer list and the pending files, and is released before observers are called.
 */
#include "src/Applications/Ostrane/FileStorage/FileStorageProxy.h"

#include "App/IPC/IPCPlatformProtocol.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/IPC/IIPCController.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <glog/logging.h>

#include <mutex>

namespace Tavrin::Converter {

std::vector<ioPath> AcceptedFiles(const std::vector<std::string>& arguments)
{
    std::vector<ioPath> files;
    // No argument, or more than one, gives an empty list rather than an error.
    if (arguments.size() != 1)
        return files;
    // With "/a;;b;/c", where /a and /c exist, the empty piece is skipped silently, "b" is skipped
    // with a warning because it is relative, and /a and /c are kept in that order.
    for (const QString& piece : QString::fromStdString(arguments.front()).split(';')) {
        const QFileInfo info(piece);
        if (piece.isEmpty() || !QDir::isAbsolutePath(piece) || !info.exists()) {
            if (!piece.isEmpty())
                LOG(WARNING) << "Ignored a handed-over path that is not an existing absolute path";
            continue;
        }
        // Cleaning is textual: "/a/./b//c" becomes "/a/b/c".
        files.push_back(ioPath::from(QDir::cleanPath(piece)));
    }
    return files;
}

struct FileStorageProxy::Impl {
    std::mutex mutex;
    // Null until the first registration and kept from then on, even when the last observer leaves.
    // Deliver parks files only while it is null.
    std::unique_ptr<Core::EventHandlerList<IFileStorageObserver>> observers;
    std::vector<ioPath> pending;
    std::shared_ptr<IIPCController> controller;
    std::shared_ptr<App::IPCPlatformProtocol> protocol;
    Util::FunctorExecutionForwarder forwarder;

    // GUI thread: hands files to the observers, or keeps them for the first one.
    void Deliver(const std::vector<ioPath>& files)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (!observers) {
            pending.insert(pending.end(), files.begin(), files.end());
            return;
        }
        // An observer that registers or unregisters from its callback takes this mutex again.
        // std::mutex is not recursive, so calling observers under the lock would deadlock.
        lock.unlock();
        observers->Execute(&IFileStorageObserver::OnAddFiles, files);
    }
};

FileStorageProxy::FileStorageProxy(const std::shared_ptr<IIPCController>& controller,
                                   const std::shared_ptr<App::ICustomizationManager>&,
                                   const std::shared_ptr<App::ILookAndFeelManager>&,
                                   const std::shared_ptr<App::IProductSettingsManager>&)
    : m_impl(std::make_shared<Impl>())
{
    m_impl->controller = controller;
    // No controller, no protocol or a protocol of another type all leave this null. Then no
    // handler is registered and ShowFileStorage does nothing, but a direct call of OnAddFiles
    // still delivers.
    if (controller)
        m_impl->protocol = std::dynamic_pointer_cast<App::IPCPlatformProtocol>(controller->GetProtocol());
    if (!m_impl->protocol)
        return;
    // The protocol holds the handler and Impl holds the protocol, so a strong capture would form a
    // cycle that frees neither.
    std::weak_ptr<Impl> weak = m_impl;
    m_impl->protocol->GetInvokerStorage().create(
        controller->GetCurrentVersion(), "OnAddFiles",
        [weak](const std::vector<std::string>& args) {
            const auto files = AcceptedFiles(args);
            if (const auto impl = weak.lock())
                impl->forwarder.Forward([weak, files] {
                    // Locked a second time because the proxy may be destroyed between the
                    // forwarding and the run; the files are then dropped.
                    if (const auto alive = weak.lock())
                        alive->Deliver(files);
                });
            return true;
        },
        {});
}

FileStorageProxy::~FileStorageProxy() = default;

bool FileStorageProxy::OnAddFiles(const std::vector<std::string>& arguments)
{
    std::weak_ptr<Impl> weak = m_impl;
    const auto files = AcceptedFiles(arguments);
    m_impl->forwarder.Forward([weak, files] {
        if (const auto impl = weak.lock())
            impl->Deliver(files);
    });
    return true;
}

void FileStorageProxy::RegisterEventHandler(IFileStorageObserver* observer)
{
    std::vector<ioPath> pending;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (!m_impl->observers) {
            m_impl->observers = std::make_unique<Core::EventHandlerList<IFileStorageObserver>>();
            m_impl->observers->Add(observer);
            // Taken out under the lock, so parked files are handed on once and later ones go
            // straight to the observers.
            pending.swap(m_impl->pending);
        } else {
            m_impl->observers->Add(observer);
            return;
        }
    }
    if (!pending.empty())
        m_impl->observers->Execute(&IFileStorageObserver::OnAddFiles, pending);
}

void FileStorageProxy::UnregisterEventHandler(IFileStorageObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (m_impl->observers)
        m_impl->observers->Remove(observer);
}

void FileStorageProxy::ExportFiles(const std::vector<ioPath>& files)
{
    if (files.empty())
        return;
    VLOG(1) << "No platform file storage to export " << files.size() << " file(s) to";
}

void FileStorageProxy::ShowFileStorage()
{
    if (m_impl->protocol)
        m_impl->protocol->SendImportFromFileStorage(-1);
}

bool FileStorageProxy::IsAvailable() const { return false; }

}  // namespace Tavrin::Converter
