#pragma once
// Reports of the playback engine. They arrive on the engine's notification thread, one
// at a time and in order, with no engine lock held: a handler may call the engine back
// (pause, seek), but must not wait for the GUI thread.
#include "Player/IPlayerControl.h"

#include <cstdint>
#include <string>

namespace Tavrin::Player {

class IPlayerEventObserver {
public:
    virtual ~IPlayerEventObserver() = default;
    // Microseconds of the view's time (output time in the output view).
    virtual void HandlePosChange(int64_t position) = 0;
    virtual void HandleStatusChange(IPlayerControl::Statuses status) = 0;
    // The streams of the last hand-over could not be opened or decoded; nothing plays.
    virtual void HandleStreamError(const std::string& /*description*/) {}
    // The streams have sound but no output plays it: the picture and the position keep the
    // system clock, silently.
    virtual void HandleNoSoundOutput() {}
};

}  // namespace Tavrin::Player
