#pragma once
// Where the application's own data lies: the base data folder holds devices.json,
// Hotkeys.json and the resources/ folder; the fonts folder lies under it.
#include "Core/ioPath.h"

namespace Tavrin::Core {

class AppLocations {
public:
    static const AppLocations& GetLocations();

    // TRANSVELOR_DATA_DIR when set; otherwise the data folder beside the executable
    // ("../share/transvelor") when it exists; otherwise the source tree's root.
    const ioPath& GetBaseFolder() const { return m_base; }
    ioPath GetResourcesFolder() const { return m_base / "resources"; }
    ioPath GetFontsFolder() const { return GetResourcesFolder() / "fonts"; }

private:
    AppLocations();
    ioPath m_base;
};

}  // namespace Tavrin::Core
