#pragma once
// The statuses the playback engine reports to its observers.
#include <cstdint>

namespace Tavrin::Player {

class IPlayerControl {
public:
    enum Statuses : int32_t {
        psPlaybackStopped = 0,
        psPlaybackBeingStopped = 1,
        psPlaybackStarted = 2,
        psPlaybackBeingStarted = 3,
        psStreamVideoHasBeenSet = 4,
        psStreamAudioHasBeenSet = 5,
        psPlaybackStoppedOnEOS = 6,
    };
    virtual ~IPlayerControl() = default;
};

// The status's name as logged, "unknown" for other values.
const char* StatusName(IPlayerControl::Statuses status);

}  // namespace Tavrin::Player
