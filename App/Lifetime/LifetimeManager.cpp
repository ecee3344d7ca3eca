/*
 * Drives the process through two one-way flags, started and quitting, which are never reset.
 * start() runs the stored callbacks and then tells the observers; tryToQuit() tells the observers
 * and then has the quit posted to Qt's event loop. A restart is that same quit followed by
 * launching a detached copy of the program.
 */
#include "App/Lifetime/LifetimeManager.h"

#include "App/Lifetime/ILifetimeObserver.h"
#include "Core/EventHandlerList.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>

#include <glog/logging.h>

#include <vector>

namespace Tavrin::App {

struct LifetimeManager::Impl {
    Core::EventHandlerList<ILifetimeObserver> observers;
    std::vector<std::function<void()>> onStart;
    bool started = false;
    bool quitting = false;
};

LifetimeManager::LifetimeManager() : m_impl(MakePropagateConst<Impl>()) {}
LifetimeManager::~LifetimeManager() = default;

void LifetimeManager::RegisterEventHandler(ILifetimeObserver* observer) { m_impl->observers.Add(observer); }
void LifetimeManager::UnregisterEventHandler(ILifetimeObserver* observer) { m_impl->observers.Remove(observer); }

void LifetimeManager::start()
{
    if (m_impl->started)
        return;
    // Set before the callbacks run, so a callback that adds another one has it run at once, and a
    // nested start() returns without doing anything.
    m_impl->started = true;
    VLOG(1) << "Lifetime started";
    // The loop walks a local vector, so nothing done inside a callback can change the sequence
    // being iterated.
    const auto callbacks = std::move(m_impl->onStart);
    m_impl->onStart.clear();
    for (const auto& callback : callbacks)
        callback();
    m_impl->observers.Execute(&ILifetimeObserver::onStart);
}

bool LifetimeManager::isStarted() const { return m_impl->started; }

bool LifetimeManager::tryToRestart(WorkingMode mode, const std::string& arguments, std::string reason)
{
    LOG(INFO) << "Restart requested (mode " << static_cast<int>(mode) << ")" << (reason.empty() ? "" : ": ") << reason;
    // Observers hear onQuit before onRestart. If a quit was already under way, onQuit is not
    // repeated but the new instance is still launched.
    if (!tryToQuit())
        return false;
    m_impl->observers.Execute(&ILifetimeObserver::onRestart);
    QStringList args;
    // Splitting honours double quotes: --open "a b" becomes two arguments, not three.
    if (!arguments.empty())
        args = QProcess::splitCommand(QString::fromStdString(arguments));
    // The new process waits for this one's single-instance guard, which goes at exit.
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), args)) {
        // The quit has already been requested by now, so false means that no new instance came up,
        // not that this one stays.
        LOG(WARNING) << "Cannot start a new instance for the restart";
        return false;
    }
    return true;
}

bool LifetimeManager::tryToQuit()
{
    if (m_impl->quitting)
        return true;
    // Set before the observers are told, so an observer that calls tryToQuit() from onQuit returns
    // above instead of recursing.
    m_impl->quitting = true;
    LOG(INFO) << "Quit requested";
    m_impl->observers.Execute(&ILifetimeObserver::onQuit);
    quitImpl();
    return true;
}

bool LifetimeManager::isQuitting() const { return m_impl->quitting; }

void LifetimeManager::addOnStartCallback(std::function<void()> callback)
{
    if (!callback)
        return;
    if (m_impl->started)
        callback();
    else
        m_impl->onStart.push_back(std::move(callback));
}

void LifetimeManager::quitImpl()
{
    // Queued, so quit() runs only once control is back in the event loop; without an application
    // object nothing is posted.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

}  // namespace Tavrin::App
