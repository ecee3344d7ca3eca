#pragma once
// Names the watch folder gives its subfolders, its log and its machine-wide lock.
#include <QString>

#include <string>

namespace Tavrin {
static const QString CONVERTED_DIR = QStringLiteral("Converted");
static const QString FAILED_DIR = QStringLiteral("Failed");
static const QString SOURCE_DIR = QStringLiteral("Original files");
static const QString LOGFILE = QStringLiteral("Log.txt");
}  // namespace Tavrin

namespace Tavrin::WatchFolder {
static const std::string WatchFolderMutex = "{ec384fbc-4034-499f-adc6-6b15ccb2d0c8}";
}  // namespace Tavrin::WatchFolder
