/*
 * Resolves the per-user folders from the environment, with a fallback when a variable is unusable.
 * StateFolder only builds a path, while PrivateRuntimeFolder also creates its folder and checks
 * it.
 */
#include "App/XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <glog/logging.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::App::Xdg {

QString StateFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_STATE_HOME"));
    // A relative value would depend on the working directory, so it counts as unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + "/.local/state";
    return QDir(base).filePath("Tavrin");
}

QString PrivateRuntimeFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        return {};
    const QString folder = QDir(base).filePath("transvelor");
    const QByteArray path = QFile::encodeName(folder);
    // EEXIST is accepted because an earlier run may have made the folder; the checks below decide
    // whether it can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        LOG(WARNING) << "Cannot create the runtime folder " << path.constData();
        return {};
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link fails S_ISDIR even when it points to a
    // folder.
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        LOG(WARNING) << "The runtime folder " << path.constData() << " is not a folder of ours";
        return {};
    }
    // mkdir's mode has no effect on an existing folder: 0755 & 077 leaves 055, so chmod is needed.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        LOG(WARNING) << "Cannot make the runtime folder private: " << path.constData();
        return {};
    }
    return folder;
}

}  // namespace Tavrin::App::Xdg
