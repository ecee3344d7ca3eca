/*
 * Registers two compiled-in Qt resource sets once per process, however many callers or threads
 * ask.
 */
#include "src/Applications/Ostrane/Presets/PresetPictures.h"

#include <QtGlobal>

#include <mutex>

// Kept outside the namespace because Q_INIT_RESOURCE can't be used inside one.
static void InitPresetPicturesOnce()
{
    Q_INIT_RESOURCE(PresetPictures);
    Q_INIT_RESOURCE(PresetsWidget);
}

namespace Tavrin {

void InitPresetPictures()
{
    static std::once_flag once;
    std::call_once(once, InitPresetPicturesOnce);
}

}  // namespace Tavrin
