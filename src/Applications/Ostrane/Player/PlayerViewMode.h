#pragma once
// What the player shows of an item: its source ("Input") or the item as it will be
// converted ("Output"). 0 means no mode has been set yet.
#include <QMetaType>

#include <cstdint>

namespace Tavrin {

enum PlayerViewMode : int32_t {
    PlayerViewModeNone = 0,
    PlayerViewModeInput = 1,
    PlayerViewModeOutput = 2,
};

enum PlayerViewModeDisabledReason : int32_t {
    PlayerViewModeDisabledNone = 0,
    PlayerViewModeDisabledUnknown = 1,
    PlayerViewModeDisabledInvalidFormat = 2,  // the output format selected is not valid
};

}  // namespace Tavrin

Q_DECLARE_METATYPE(Tavrin::PlayerViewMode)
