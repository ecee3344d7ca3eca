/*
 * Asks the desktop to show output folders and collects those it could not show, so that one
 * message can name them all. RevealFilesByFolder goes through RevealFolder for each folder, and
 * its result is what TellFoldersNotShown takes.
 */
#include "src/Applications/Ostrane/Mediators/FolderReveal.h"

#include "Core/FileUtils.h"
#include "Util/Widgets/AlertBox.h"
#include "src/Applications/Ostrane/Mediators/IDesktopActions.h"

#include <QCoreApplication>
#include <QDir>

#include <glog/logging.h>

namespace Tavrin {

namespace {

// Free functions have no tr() of their own, so the translation context is given by name.
QString FolderRevealTr(const char* text) { return QCoreApplication::translate("FolderReveal", text); }

}  // namespace

bool RevealFolder(IDesktopActions& desktop, const QString& folder, const QStringList& files)
{
    if (desktop.ExploreFile(folder, files))
        return true;
    LOG(WARNING) << "No file manager showed " << folder.toStdString();
    return false;
}

// A failure does not stop the loop. For files a/1, a/2 and b/3 there are two calls, one with two
// names; if only b fails, the result holds just b.
QStringList RevealFilesByFolder(IDesktopActions& desktop, const std::vector<ioPath>& files)
{
    QStringList notShown;
    for (const auto& [folder, inFolder] : Core::MakeDirectoryToFileListMap(files)) {
        QStringList names;
        for (const ioPath& file : inFolder)
            names << file.toQString();
        if (!RevealFolder(desktop, folder.toQString(), names))
            notShown << QDir::toNativeSeparators(folder.toQString());
    }
    return notShown;
}

QString NoFileManagerMessage(const QStringList& folders)
{
    if (folders.size() == 1)
        return FolderRevealTr("No file manager could show the folder \"%1\". Open it in a file manager of your choice.")
            .arg(folders.front());
    return FolderRevealTr("No file manager could show these folders:\n%1\nOpen them in a file manager of your choice.")
        .arg(folders.join('\n'));
}

void TellFoldersNotShown(QWidget* parent, const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    // open() returns at once, so the box must live on the heap and delete itself on closing. Plain
    // text keeps a folder name with markup characters as it is.
    auto* box = new Util::AlertBox(Util::AlertBox::Notice, QString(), NoFileManagerMessage(folders), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("noFileManagerAlertBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

}  // namespace Tavrin
