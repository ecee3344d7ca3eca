#pragma once
// Whether a source's frames can be put on the ticks of its frame rate without moving any.
#include <cstdint>

extern "C" {
#include <libavutil/rational.h>
}

namespace Tavrin::Engine::Details {

// A rate cameras and formats are made at: a whole number of frames a second, or its
// NTSC form n*1000/1001.
bool IsConventionalRate(AVRational rate);

// The stream's frames lie on the rate's ticks when it is the rate its container's ticks count
// in (AVI), when the ticks hold every frame time exactly, or when it is a conventional rate.
// A Matroska track's rate is its average (1 ms ticks cannot tell more): with a missing
// frame, 2500/83 instead of 30, and on its ticks two frames meet.
bool FramesLieOnRateTicks(AVRational rate, AVRational streamTimeBase);

// The conventional rate within 1 % of the rate, or {0, 1} when there is none.
AVRational NearConventionalRate(AVRational rate);

// Where frames made at the rate end, in the time base, for a source whose frames run from
// startPts to endPts: at the rate's tick nearest to its end, as the command line counts them,
// and never before one frame. The frame-rate filter rounds its end up: a source starting a
// quarter frame off the ticks would end with a frame more than it has.
int64_t EndOnNearestTick(int64_t startPts, int64_t endPts, AVRational timeBase, AVRational rate);

}  // namespace Tavrin::Engine::Details
