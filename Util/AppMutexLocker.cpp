/*
 * Wraps a QLockFile and records in held whether this object acquired it. A repeated TryLock is
 * thus a no-op, and Unlock, which the destructor also calls, releases only what was taken here.
 */
#include "Util/AppMutexLocker.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>

#include <glog/logging.h>

namespace Tavrin::Util {

namespace {
QString LockPath(const std::string& name)
{
    QString file = QString::fromStdString(name);
    // "my app/1" becomes "my_app_1.lock"; names that differ only in replaced characters share one
    // lock.
    file.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    return QDir::temp().filePath(file + ".lock");
}
}  // namespace

struct AppMutexLocker::Impl {
    explicit Impl(const QString& path) : lock(path) { lock.setStaleLockTime(0); }
    QLockFile lock;
    bool held = false;
};

AppMutexLocker::AppMutexLocker(const std::string& name) : m_impl(std::make_unique<Impl>(LockPath(name))) {}

AppMutexLocker::~AppMutexLocker() { Unlock(); }

bool AppMutexLocker::TryLock()
{
    if (m_impl->held)
        return true;
    // Age never makes the lock stale; a holder that is no longer running does.
    m_impl->held = m_impl->lock.tryLock(0);
    // LockFailedError just means another holder has the lock, an expected result that is not
    // logged.
    if (!m_impl->held && m_impl->lock.error() != QLockFile::LockFailedError)
        LOG(WARNING) << "Could not create the lock file, error " << m_impl->lock.error();
    return m_impl->held;
}

void AppMutexLocker::Unlock()
{
    if (!m_impl->held)
        return;
    m_impl->lock.unlock();
    m_impl->held = false;
}

bool AppMutexLocker::IsLocked() const { return m_impl->held; }

}  // namespace Tavrin::Util
