#include "src/Applications/Ostrane/Mediators/DesktopActions.h"

#include "GuiUtil/SystemActions.h"
#include "Player/AudioOutputDevice.h"

#include <QSound>

namespace Tavrin {

void DesktopActions::PlaySound(const QString& resource)
{
    // Without a sound output each attempt would only repeat the system's errors.
    if (Player::IsSoundOutputAvailable())
        QSound::play(resource);
}

bool DesktopActions::ExploreFile(const QString& folder, const QStringList& files) { return Util::ExploreFile(folder, files); }

bool DesktopActions::TurnOffSystem() { return Util::TurnOffSystem(); }

bool DesktopActions::HibernateSystem() { return Util::HibernateSystem(); }

}  // namespace Tavrin
