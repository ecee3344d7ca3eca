#pragma once
// The desktop's file manager and the machine's power state.
#include <QString>
#include <QStringList>

namespace Tavrin::Util {

// Shows the folder in the desktop's file manager with the files selected (the folder
// alone when files is empty): org.freedesktop.FileManager1 over the session bus, else the
// folder opened with the desktop's handler. Paths go as a list, never through a shell.
// False when neither worked.
bool ExploreFile(const QString& folder, const QStringList& files);

// Ask logind to power the machine off / hibernate it, as the user would (interactive).
// False when logind is unreachable or refuses.
bool TurnOffSystem();
bool HibernateSystem();

}  // namespace Tavrin::Util
