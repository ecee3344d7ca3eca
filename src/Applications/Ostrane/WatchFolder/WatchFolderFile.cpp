/*
 * Judges when a file in the watched folder has stopped growing, and later moves or deletes the
 * original. HasModifications() compares size and time with the previous call; Settled() relies on
 * the size, timer and last look at the end that it leaves behind, so it comes second. MarkTaken()
 * records a separate size and time, which TryMove() checks before it touches the original. Results
 * go out as signals, a failed move as a deferred call to the engine.
 */
#include "src/Applications/Ostrane/WatchFolder/WatchFolderFile.h"

#include "src/Applications/Ostrane/WatchFolder/DirRemover.h"
#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <glog/logging.h>

#ifdef __linux__
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Tavrin::WatchFolder {

namespace {
QString Tr(const char* text) { return QCoreApplication::translate("Tavrin::WatchFolder::WatchFolderFile", text); }
}  // namespace

QString FreeFileName(const QString& path)
{
    if (!QFileInfo::exists(path))
        return path;
    const QFileInfo info(path);
    // The whole name up to the last dot stays: "a.b.mp4" gives "a.b(1).mp4".
    const QString base = info.absolutePath() + '/' + info.completeBaseName();
    // Without a suffix no dot is added: "clip" gives "clip(1)".
    const QString suffix = info.suffix().isEmpty() ? QString() : '.' + info.suffix();
    QString candidate;
    for (int counter = 1;; ++counter) {
        candidate = QStringLiteral("%1(%2)%3").arg(base).arg(counter).arg(suffix);
        if (!QFileInfo::exists(candidate))
            return QDir::toNativeSeparators(candidate);
    }
}

WatchFolderFile::WatchFolderFile(const QString& path, WatchFolder* engine)
    : QObject(engine), m_path(QDir::toNativeSeparators(path)), m_engine(engine)
{
}

QString WatchFolderFile::Name() const { return QFileInfo(m_path).fileName(); }

bool WatchFolderFile::Exists() const { return QFileInfo::exists(m_path); }

bool WatchFolderFile::HasModifications()
{
    // Built anew on each call, since a QFileInfo caches what it has read.
    const QFileInfo info(m_path);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    // The starting size of -1 matches no file, so the first call reports a change.
    bool changed = modified != m_lastModified || size != m_lastSize;
    m_lastModified = modified;
    m_lastSize = size;
    // Equal size and time are not enough: a copy may have stalled, or its writer may still lock
    // the file.
    if (!changed) {
        QFile file(m_path);
        changed = !file.open(QIODevice::ReadOnly) || OpenForWriting();
    }
    // A failed open or a writer also restarts the clock, and Settled() then needs two new equal
    // looks.
    if (changed) {
        m_unchanged.start();
        m_lastEnd.reset();
    }
    return changed;
}

bool WatchFolderFile::OpenForWriting() const
{
#ifdef __linux__
    // A read lease is refused while any descriptor of the file is open for writing.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool leased = ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
    // Only EAGAIN tells of a writer; errno is read here, before the calls below can overwrite it.
    const bool writing = !leased && errno == EAGAIN;
    // While held, the lease would make a process opening the file for writing wait.
    if (leased)
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
    return writing;
#else
    return false;
#endif
}

bool WatchFolderFile::Settled(const SourceEnd& end, int unreadableWaitMs)
{
    if (!end.opened || !end.readsToEnd) {
        m_lastEnd.reset();
        // An empty file is no judge of what it will hold.
        if (!end.recognised && m_lastSize > 0)
            return true;
        // With 600000 ms, a file unchanged for 599 s still waits and one at 600 s passes. An
        // invalid timer never does.
        return m_unchanged.isValid() && m_unchanged.elapsed() >= unreadableWaitMs;
    }
    // The first readable look has nothing to match and gives false; a differing one becomes the
    // new reference.
    const bool same = m_lastEnd && *m_lastEnd == end;
    m_lastEnd = end;
    return same;
}

void WatchFolderFile::MarkTaken()
{
    const QFileInfo info(m_path);
    m_takenModified = info.lastModified();
    m_takenSize = info.size();
}

bool WatchFolderFile::ChangedSinceTaken() const
{
    // -1 means MarkTaken() has not run since construction or Rewait(), so there is nothing to
    // compare.
    if (m_takenSize < 0)
        return false;
    const QFileInfo info(m_path);
    return !info.exists() || info.size() != m_takenSize || info.lastModified() != m_takenModified;
}

void WatchFolderFile::Rewait()
{
    m_uid = 0;
    m_state = FileWaiting;
    // The null time and -1 make the next HasModifications() report a change.
    m_lastModified = QDateTime();
    m_lastSize = -1;
    m_unchanged.invalidate();
    m_lastEnd.reset();
    m_takenModified = QDateTime();
    m_takenSize = -1;
}

void WatchFolderFile::Move(const QString& destination)
{
    // Kept in the member, so that TryMove() can run again without an argument.
    m_destination = destination;
    if (!destination.isEmpty())
        LOG(INFO) << "And now, our file goes to " << destination.toStdString();
    TryMove();
}

bool WatchFolderFile::CompareFilename(const QString& path) const
{
    // Only the cleaned text is compared; symbolic links are not resolved.
    return QDir::cleanPath(QDir::fromNativeSeparators(path)) == QDir::cleanPath(QDir::fromNativeSeparators(m_path));
}

bool WatchFolderFile::TryMove()
{
    // Never what a copy is still writing into: the file stays, and is taken again once whole.
    if (ChangedSinceTaken() || OpenForWriting()) {
        LOG(WARNING) << m_path.toStdString() << " changed after it was converted: it stays where it is";
        emit ForgetMe();
        return false;
    }
    bool done = false;
    QString entry;
    if (m_destination.isEmpty()) {
        LOG(INFO) << "Trying to remove file " << Name().toStdString();
        done = QFile::remove(m_path);
        entry = Tr("Original file is deleted after conversion: %1").arg(Name());
    } else {
        const QFileInfo target(m_destination);
        // The folder must exist first, as QFile::rename() does not create it.
        QDir().mkpath(target.absolutePath());
        // QFile::rename() refuses to overwrite, so a taken "a.mp4" becomes "a(1).mp4".
        m_destination = FreeFileName(m_destination);
        LOG(INFO) << "Trying to move file " << Name().toStdString() << " to " << m_destination.toStdString();
        done = QFile::rename(m_path, m_destination);
        entry = Tr("Original file is moved after conversion. %1").arg(Name());
    }
    if (!done) {
        LOG(WARNING) << "The original " << m_path.toStdString() << " could not be moved or removed";
        emit Log(Tr("Original file could not be moved or deleted: %1").arg(Name()), WatchFolder::LogNegative);
        // Runs from the event loop, after this call has returned. ForgetMe is not emitted here,
        // and the state stays as it was.
        QTimer::singleShot(0, m_engine, &WatchFolder::OnFailedToMoveFile);
        return false;
    }
    new DirRemover(QFileInfo(m_path).absolutePath(), m_engine->GetWatchFolder(), m_engine);
    LOG(INFO) << "So, we have a succes!";
    // Set before the signals, so that directly connected slots already see the final state.
    m_state = FileDone;
    emit Log(entry, WatchFolder::LogInfo);
    emit ForgetMe();
    return true;
}

}  // namespace Tavrin::WatchFolder
