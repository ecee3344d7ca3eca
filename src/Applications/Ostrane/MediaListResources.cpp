/*
 * Registers three Qt resource collections on the first call; later calls do nothing.
 */
#include "src/Applications/Ostrane/MediaListResources.h"

#include <QtGlobal>

#include <mutex>

// Stays at global scope because Q_INIT_RESOURCE cannot be used inside a namespace.
static void InitMediaListResourcesOnce()
{
    Q_INIT_RESOURCE(MediaList);
    Q_INIT_RESOURCE(EffectMenu);
    Q_INIT_RESOURCE(Player);
}

namespace Tavrin {

void InitMediaListResources()
{
    static std::once_flag once;
    std::call_once(once, InitMediaListResourcesOnce);
}

}  // namespace Tavrin
