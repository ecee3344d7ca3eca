/*
 * Registers the widget resources once per process, also when several threads call together.
 */
#include "Gui/WidgetResources.h"

#include <QtGlobal>

#include <mutex>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this global function.
static void InitWidgetResourcesOnce() { Q_INIT_RESOURCE(Widgets); }

namespace Tavrin::GUI {

void InitWidgetResources()
{
    static std::once_flag once;
    std::call_once(once, InitWidgetResourcesOnce);
}

}  // namespace Tavrin::GUI
