/*
 * Answers whether a check may run and, separately, carries one out. CheckForUpdates does not
 * consult ShouldCheck, so a caller has to ask it first.
 */
#include "App/Update/UpdateManager.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/Links/ILinksManager.h"

#include <glog/logging.h>

namespace Tavrin::App {

bool UpdateManager::ShouldCheck(int storeType, bool automatic, bool autoUpdateAllowed)
{
    if (storeType != 0)
        return false;
    // With store type 0 and the setting off, a menu request gives true and an automatic one false.
    return !automatic || autoUpdateAllowed;
}

void UpdateManager::CheckForUpdates(const Initializer& initializer)
{
    if (initializer.customization && initializer.customization->IsUpdatesDisabled()) {
        LOG(INFO) << "Update checks are off in this build";
        return;
    }
    if (initializer.mode != 0 || !initializer.links)
        return;
    initializer.links->OpenUrl(DOWNLOAD_URL_checkupdatest);
}

}  // namespace Tavrin::App
