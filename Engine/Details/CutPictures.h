#pragma once
// Which pictures a cut leaves on either side. A picture belongs to the piece it starts in, as
// the encoder's trimming keeps it: the picture a cut falls in ends the piece before the cut,
// and the piece after it begins with the first picture shown from the cut on.
#include "Engine/Details/SourceSet.h"

namespace Tavrin::Engine::Details {

// A cut placed on a picture's time, give or take its rounding, is at that picture.
inline constexpr int64_t kCutToleranceUs = 1000;

struct CutPicture {
    int64_t shownUs = AV_NOPTS_VALUE;  // source time, from the source's start; none when there is none
    bool key = false;                  // decoding can start at it
};

// The first video picture shown at or after the time, read in a view of the source of its own
// (probe, other streams discarded).
CutPicture FirstPictureFrom(const OpenedSource& src, AVFormatContext* probe, int64_t us);

}  // namespace Tavrin::Engine::Details
