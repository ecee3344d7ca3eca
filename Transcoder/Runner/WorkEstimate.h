#pragma once
// How much work converting a source is, so that a batch's remaining time weighs each
// item by what it costs rather than by its length alone: a minute of 1080p takes many times
// a minute of 360p or of sound.
#include "Transcoder/TrimmedPreset.h"

#include <memory>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Runner {

// The work of converting the sources with the preset into one output, in pixels handled
// (encoded pixels, plus a share for the decoded ones and a sound track's worth); a copy of
// the packets, made when every source's may be kept (lossless: the conversion allows it),
// costs little per second. Only the ratios between outputs mean anything. At least 1.
double EstimateWork(const std::vector<std::shared_ptr<DataItem>>& sources, const TrimmedPreset& preset, bool lossless);

}  // namespace Tavrin::Runner
