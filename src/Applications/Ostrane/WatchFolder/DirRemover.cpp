/*
 * Climbs from the given folder towards stopAt, one rmdir per timer shot, as a child of the engine
 * that lives until a check or a removal ends the climb.
 */
#include "src/Applications/Ostrane/WatchFolder/DirRemover.h"

#include "src/Applications/Ostrane/WatchFolder/WatchFolder.h"

#include <QTimer>

#include <glog/logging.h>

namespace Tavrin::WatchFolder {

DirRemover::DirRemover(const QString& path, const QString& stopAt, WatchFolder* engine)
    : QObject(engine), m_dir(path), m_stopAt(QDir::cleanPath(stopAt))
{
    connect(this, &DirRemover::ForgetDirectory, engine, &WatchFolder::ForgetDirectory);
    RmDir();
}

void DirRemover::RmDir()
{
    const QString path = QDir::cleanPath(m_dir.absolutePath());
    const bool empty = m_dir.exists() && m_dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    // The added slash keeps siblings out: with stopAt /w/in, /w/in/a passes and /w/input does not.
    if (!empty || path == m_stopAt || m_stopAt.isEmpty() || !path.startsWith(m_stopAt + '/')) {
        deleteLater();
        return;
    }
    // Sent before rmdir, so the watcher lets go of the folder first; native separators match the
    // paths ParseDirectory added.
    emit ForgetDirectory(QDir::toNativeSeparators(path));
    const QString name = m_dir.dirName();
    QDir parent = m_dir;
    parent.cdUp();
    // A folder with hidden entries cannot go: it stays, and so do its parents.
    if (!parent.rmdir(name)) {
        LOG(INFO) << "Could not remove the emptied folder " << path.toStdString();
        deleteLater();
        return;
    }
    m_dir = parent;
    QTimer::singleShot(100, this, &DirRemover::RmDir);
}

}  // namespace Tavrin::WatchFolder
