#pragma once
// Re-encoding: every source is decoded, run through its filter graph and fed to one
// set of encoders, so joined sources become one continuous output.
#include "Engine/Details/Muxer.h"
#include "Engine/Details/RunControl.h"
#include "Engine/Details/SourceSet.h"

#include <vector>

namespace Tavrin::Engine::Details {

struct EncodeLayout {
    bool video = false;
    size_t audioTracks = 0;
    std::vector<size_t> subtitleTracks;  // positions in each source's subtitle list
    bool singleFrame = false;            // image output: the first frame only
};

// What decoding the sources met: packets or frames that were damaged, and libav's
// error code of the first.
struct DecodeReport {
    int64_t damaged = 0;
    int firstError = 0;
    std::vector<int64_t> sourceDurationsUs;  // per source its length when it was read whole, else 0
};

// Throws SOURCE_FILE_IO_ERROR, with the decoder's error attached, when a video or audio
// stream of a source gives no frame at all because it does not decode.
DecodeReport RunEncode(std::vector<OpenedSource>& sources, const TranscodeJob& job, const EncodeLayout& layout, Muxer& muxer,
                       RunControl& control);

}  // namespace Tavrin::Engine::Details
