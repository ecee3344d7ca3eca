#pragma once
#include "Core/ioPath.h"
#include "Proc/TranscodingErrors.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavrin::Engine {

struct TranscodeResult {
    Proc::TranscodingErrors code = Proc::NO_TRANSCODING_ERROR;
    std::string description;
    std::string failedFile;  // the file the failure is about where that is not a source (a subtitle file)
    ioPath output;  // the finished file; empty on failure
    bool copied = false;  // the packets were copied unchanged, nothing was encoded
    // Packets and frames of the source that did not decode cleanly (the output has gaps
    // or concealed pictures there), and libav's error code of the first of them.
    int64_t damagedFrames = 0;
    int decodeError = 0;
    // Per input, its length as the conversion found it when it read the whole source;
    // 0 where it did not (cuts, stills, stream copy).
    std::vector<int64_t> inputDurationsUs;

    bool Succeeded() const { return code == Proc::NO_TRANSCODING_ERROR; }
};

struct TranscodeProgress {
    int percent = 0;
    int64_t remainingSeconds = -1;  // negative: unknown yet
};

struct PipelineCallbacks {
    // Called on the thread running the pipeline, at most about four times a second.
    std::function<void(const TranscodeProgress&)> onProgress;
};

}  // namespace Tavrin::Engine
