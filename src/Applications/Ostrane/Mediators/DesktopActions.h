#pragma once
// The desktop actions of a real session: Qt Multimedia for sounds, the file manager and
// logind over D-Bus.
#include "src/Applications/Ostrane/Mediators/IDesktopActions.h"

namespace Tavrin {

class DesktopActions : public IDesktopActions {
public:
    void PlaySound(const QString& resource) override;
    bool ExploreFile(const QString& folder, const QStringList& files) override;
    bool TurnOffSystem() override;
    bool HibernateSystem() override;
};

}  // namespace Tavrin
