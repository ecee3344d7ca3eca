#pragma once
// Folders the program writes into.
#include <QString>

namespace Tavrin::Util {

// Whether a new file can be made in the folder now: one is created there and removed
// again, so permissions, ACLs and read-only mounts all count. False for a missing folder.
bool CanCreateFileIn(const QString& folder);

// The product's library folder of that name, in the user's videos folder (the home folder
// when the desktop names none), with native separators. A name that is an absolute path
// stands as it is. Nothing is created.
QString GetTavrinLibraryPath(const QString& name);

}  // namespace Tavrin::Util
