#pragma once
// The last look at an output before it is kept: a run that wrote nothing of a stream it
// was to write, or far less time than it was to keep, failed whatever the libraries said.
#include "Engine/Details/Muxer.h"
#include "Engine/Details/SourceSet.h"

#include <vector>

namespace Tavrin::Engine::Details {

struct WrittenLayout {
    bool video = false;
    size_t audioTracks = 0;
    bool singleFrame = false;  // one picture: no length to check
};

// Throws EngineException: SOURCE_FILE_IO_ERROR when a source ended before the length it had
// when it was loaded (damaged or truncated since), TRANSCODING_EXCEPTION for an output
// missing a stream or much of its length for another reason.
void CheckWrittenOutput(const std::vector<OpenedSource>& sources, const WrittenLayout& layout, const Muxer& muxer);

}  // namespace Tavrin::Engine::Details
