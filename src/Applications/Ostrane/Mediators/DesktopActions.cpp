#include "src/Applications/Ostrane/Mediators/DesktopActions.h"

#include "GuiUtil/SystemActions.h"

#include <QSound>

namespace Tavrin {

void DesktopActions::PlaySound(const QString& resource) { QSound::play(resource); }

bool DesktopActions::ExploreFile(const QString& folder, const QStringList& files) { return Util::ExploreFile(folder, files); }

bool DesktopActions::TurnOffSystem() { return Util::TurnOffSystem(); }

bool DesktopActions::HibernateSystem() { return Util::HibernateSystem(); }

}  // namespace Tavrin
