#pragma once
// Folders shown in the file manager, and what the user is told when none could show them:
// without a file manager a reveal does nothing visible.
#include "Core/ioPath.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace Tavrin {

class IDesktopActions;

// Shows each folder of the files with its files selected, folders in name order; gives the
// folders that no file manager showed (native separators), in the same order.
QStringList RevealFilesByFolder(IDesktopActions& desktop, const std::vector<ioPath>& files);

// Shows the folder (with the files, if any, selected); false when no file manager showed it.
bool RevealFolder(IDesktopActions& desktop, const QString& folder, const QStringList& files = {});

// "No file manager could show the folder ..." for one folder or several.
QString NoFileManagerMessage(const QStringList& folders);

// Tells the user, in a box that does not hold up the window (nor what follows, such as a
// shut-down after the batch), that the folders could not be shown. Nothing for no folders.
void TellFoldersNotShown(QWidget* parent, const QStringList& folders);

}  // namespace Tavrin
