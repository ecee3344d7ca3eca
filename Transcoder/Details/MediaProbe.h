#pragma once
// Reads the media information of a source with libavformat and libavcodec.
//
// Never throws for bad input: every failure comes back as a status and an error
// code. Blocking reads are bounded by the timeout and cut short by the abort flag
// (both through libavformat's interrupt callback). Safe to run on many threads at once.
#include "Core/ioPath.h"
#include "Proc/TranscodingErrors.h"
#include "Transcoder/DataItemStatus.h"
#include "Transcoder/MediaInfo.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVIOContext;

namespace Tavrin::Details {

struct ProbeOptions {
    std::chrono::milliseconds timeout{20000};
    const std::atomic<bool>* abort = nullptr;  // not owned; may be null
    bool decodePreview = true;
    std::uint32_t previewMaxSide = 256;         // the preview fits a square of this side
    bool keepInput = false;                     // the result keeps the opened source
};

struct ProbedInput;

struct ProbeResult {
    MediaInfo info;
    DataItemStatus status = DataItemStatusCannotOpen;
    Proc::TranscodingErrors errorCode = Proc::NO_TRANSCODING_ERROR;
    std::string description;                    // for the log; empty on success
    // The opened source for the next pass over it, when asked for and the probe succeeded.
    std::shared_ptr<ProbedInput> input;

    bool Ok() const { return status == DataItemStatusReady; }
};

// Largest side of a picture we accept; the encoders we use refuse larger frames.
constexpr std::uint32_t kMaxFrameSide = 16384;

ProbeResult ProbeFile(const ioPath& path, const ProbeOptions& options);
// The parts are read one after the other as one stream (a DVD title's VOB files).
ProbeResult ProbeConcatenated(const std::vector<ioPath>& parts, const ProbeOptions& options);
// Reads from an I/O context the caller owns and keeps; nameHint only helps format detection.
ProbeResult ProbeIo(AVIOContext* io, const std::string& nameHint, const ProbeOptions& options);

}  // namespace Tavrin::Details
