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

void RunEncode(std::vector<OpenedSource>& sources, const TranscodeJob& job, const EncodeLayout& layout, Muxer& muxer,
               RunControl& control);

}  // namespace Tavrin::Engine::Details
