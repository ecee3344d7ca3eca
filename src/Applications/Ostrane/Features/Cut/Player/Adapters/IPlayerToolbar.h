#pragma once
// The row of controls above the player's timeline. Ids 2 to 5 are widgets of their own
// (volume, playback buttons, cut buttons, Input/Output switch), reached through
// GetNativeControl; they report no clicks themselves.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IGUIControls.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

enum class PlayerToolbarControl : std::int32_t {
    Fullscreen = 0,
    Snapshot = 1,
    Volume = 2,
    Playback = 3,
    Cut = 4,
    ViewMode = 5,
    OpenEditor = 6,
};

class IPlayerToolbar : public IGUIControls<PlayerToolbarControl> {};

}  // namespace Tavrin::Converter::Adapters
