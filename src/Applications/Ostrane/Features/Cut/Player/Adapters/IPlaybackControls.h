#pragma once
// The five playback buttons in the middle of the player's toolbar.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IGUIControls.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

enum class PlaybackControl : std::int32_t {
    PlayPause = 0,
    PrevFrame = 1,
    NextFrame = 2,
    GotoStart = 3,
    GotoEnd = 4,
};

class IPlaybackControls : public IGUIControls<PlaybackControl> {
public:
    // The play/pause button shows its pause look while playback runs.
    virtual void SetPlaybackInProgress(bool inProgress) = 0;
};

}  // namespace Tavrin::Converter::Adapters
