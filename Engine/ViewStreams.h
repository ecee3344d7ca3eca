#pragma once
// What a preview plays of an item: the source streams and the edits the view applies,
// described the way the converter's jobs describe them, so both run the same graphs.
#include "Core/ioPath.h"
#include "Engine/TranscodeJob.h"

#include <memory>
#include <vector>

namespace Tavrin::Engine {

struct ViewStream {
    ioPath path;
    int streamIndex = kAutoStream;  // index in the source container, or kAutoStream
    FilterChain filters;            // kept spans and the steps of this stream's kind
    bool toneMapHdr = false;        // HDR frames are shown tone-mapped to SDR, as the output holds them
};

struct ViewStreams {
    std::shared_ptr<const ViewStream> video;               // none for an audio-only view
    std::vector<std::shared_ptr<const ViewStream>> audio;  // the first one is played
};

}  // namespace Tavrin::Engine
