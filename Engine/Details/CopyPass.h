#pragma once
// Stream copy: packets go from the sources to the output unchanged; joined sources follow
// each other. A kept span starts on a key frame, or, first in a container that hides what
// precedes time zero (an edit list), at the key frame before it with those frames hidden. It
// ends where its pictures need none shown after it, or, last in such a container, with the
// picture they need kept for decoding and hidden by the edit list's end.
#include "Engine/Details/Muxer.h"
#include "Engine/Details/RunControl.h"
#include "Engine/Details/SourceSet.h"

#include <vector>

namespace Tavrin::Engine::Details {

struct CopyLayout {
    bool video = false;
    size_t audioTracks = 0;
    std::vector<size_t> subtitleTracks;  // positions in each source's subtitle list that the container takes
    int videoQuarterTurns = 0;           // clockwise, added to the video track's display rotation
};

// Whether the sources can be copied into the container as this layout: the codecs are
// taken, every joined source has the first one's parameters and each kept span can start
// where it does (see above).
bool CanCopy(const std::vector<OpenedSource>& sources, const CopyLayout& layout, const Muxer& muxer, std::string* why);

void RunCopy(std::vector<OpenedSource>& sources, const CopyLayout& layout, Muxer& muxer, RunControl& control);

}  // namespace Tavrin::Engine::Details
