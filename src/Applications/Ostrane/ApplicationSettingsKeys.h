#pragma once
// Settings keys and command-line keys that start-up reads.
#include <string>

namespace Tavrin::Settings {
// The argument that starts the program for the watch folder (its login item passes it).
static const std::string WatchFolderCommandLineKey = "--watch-folder";
// Application settings: extended logs on or off (bool).
static const std::string extendedLogsEnabled = "extendedLogsEnabled";
static constexpr bool extendedLogsEnabledDefault = false;
}  // namespace Tavrin::Settings
