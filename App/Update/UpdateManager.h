#pragma once
// Update checks. This platform installs nothing by itself: a check opens the configured
// download page, and only when the build allows update checks. GUI thread.
#include <memory>

class QObject;

namespace Tavrin::App {

class ICustomizationManager;
class ILinksManager;
class IProductSettingsManager;

class UpdateManager {
public:
    struct Initializer {
        QObject* parent = nullptr;
        int mode = 0;  // 0 asked for in the menu, 1 automatic
        std::shared_ptr<ICustomizationManager> customization;
        std::shared_ptr<IProductSettingsManager> productSettings;
        std::shared_ptr<ILinksManager> links;
    };

    // Whether a check runs at all: never in a store edition (store type not 0); an automatic
    // one only while the product setting allows it.
    static bool ShouldCheck(int storeType, bool automatic, bool autoUpdateAllowed);

    // A check asked for in the menu opens the download page; an automatic one has no peer to
    // ask for a newer version on this platform and does nothing.
    static void CheckForUpdates(const Initializer& initializer);
};

}  // namespace Tavrin::App
