/*
 * Makes and prunes a per-user folder under the system temp path. Pruning gets its folder from the
 * making call, so the same checks on name, type and owner come before any removal, and an empty
 * answer stops it. The walk then compares modification times with one limit worked out at its
 * start.
 */
#include "App/TemporaryFiles/TemporaryFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <glog/logging.h>

#include <sys/stat.h>
#include <unistd.h>

namespace Tavrin::App {

namespace {

// Keeps the id from adding path levels: "a/b" and ".." are refused, "editor" passes.
bool IsSingleElement(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/');
}

// Depth first; a sub-folder goes once it is old and empty.
void RemoveOld(const QString& folder, const QDateTime& limit)
{
    QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Tested before isDir, which follows links: otherwise a linked folder would be walked and
        // its contents removed. A link whose target is gone is removed whatever its age.
        if (entry.isSymLink()) {
            if (entry.lastModified() < limit || !entry.exists())
                QFile::remove(entry.filePath());
            continue;
        }
        if (entry.isDir()) {
            RemoveOld(entry.filePath(), limit);
            // rmdir fails on a folder that still has entries, so a young file keeps its parent
            // folders.
            if (entry.lastModified() < limit)
                dir.rmdir(entry.fileName());
            continue;
        }
        if (entry.lastModified() < limit && !QFile::remove(entry.filePath()))
            VLOG(1) << "Temporary file kept: " << entry.filePath().toStdString();
    }
}

}  // namespace

QString GetProductTemporaryFilesDir(const std::string& productId)
{
    const QString id = QString::fromStdString(productId);
    if (!IsSingleElement(id))
        return {};
    const QString folder = QDir(QDir::tempPath()).filePath(id + "-" + QString::number(::getuid()));
    const QByteArray path = QFile::encodeName(folder);
    ::mkdir(path.constData(), 0700);
    // The result of mkdir is not needed, as the folder may exist already; this check decides.
    // lstat looks at the path itself, so a link to a folder is refused too.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        LOG(WARNING) << "The temporary-files folder is not a folder of ours: " << path.constData();
        return {};
    }
    // The mode given to mkdir does not touch an existing folder: one found as 0755 has 055 left
    // under this mask and is set to 0700.
    if ((st.st_mode & 077) != 0)
        ::chmod(path.constData(), 0700);
    return folder + "/";
}

void ClearProductTemporaryFilesDir(const std::string& productId, int olderThanDays)
{
    const QString folder = GetProductTemporaryFilesDir(productId);
    if (folder.isEmpty())
        return;
    RemoveOld(folder, QDateTime::currentDateTime().addDays(-olderThanDays));
}

}  // namespace Tavrin::App
