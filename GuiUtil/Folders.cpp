/*
 * Probes whether a folder can be written to and builds the path of a library folder.
 */
#include "GuiUtil/Folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace Tavrin::Util {

bool CanCreateFileIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    // QTemporaryFile replaces the X's with a unique suffix and deletes the file when probe goes
    // out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

QString GetTavrinLibraryPath(const QString& name)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(base).filePath(name)));
}

}  // namespace Tavrin::Util
