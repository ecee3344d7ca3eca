#pragma once
// What the end of a batch does on the desktop: a sound, the output folders shown in the
// file manager, the machine switched off or hibernated. GUI thread.
#include <QString>
#include <QStringList>

namespace Tavrin {

class IDesktopActions {
public:
    virtual ~IDesktopActions() = default;
    // A sound of the program's resources; asynchronous, silent without an audio device.
    virtual void PlaySound(const QString& resource) = 0;
    // False when no file manager showed the folder.
    virtual bool ExploreFile(const QString& folder, const QStringList& files) = 0;
    // False when the system refused.
    virtual bool TurnOffSystem() = 0;
    virtual bool HibernateSystem() = 0;
};

}  // namespace Tavrin
