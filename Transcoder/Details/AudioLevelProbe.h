#pragma once
// Measures how loud an audio stream of a source is from a few short windows spread over
// it, decoded with libavcodec. Cheap enough to run while media information loads: at
// most a handful of seconds of audio are decoded.
//
// Never throws; a source that cannot be read gives a result with no samples. Blocking
// reads are bounded by the timeout and cut short by the abort flag.
#include "Core/ioPath.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace Tavrin::Details {

struct AudioLevelOptions {
    std::chrono::milliseconds timeout{5000};
    const std::atomic<bool>* abort = nullptr;  // not owned; may be null
    int windows = 5;                             // spread evenly over the duration
    std::chrono::milliseconds windowLength{2000};
};

struct AudioLevel {
    std::int64_t samples = 0;      // decoded samples of all channels
    double peakDb = -200;          // dBFS of the largest sample
    // dBFS of the RMS over the 50 ms blocks that are not silence (above -70 dBFS);
    // nullopt when every block was silent.
    std::optional<double> activeRmsDb;

    bool Measured() const { return samples > 0; }
};

// The parts are read as one stream (a DVD title) when there are several; streamIndex is
// the stream's index in the source.
AudioLevel MeasureAudioLevel(const std::vector<ioPath>& parts, int streamIndex, std::int64_t durationUs,
                             const AudioLevelOptions& options);

struct ProbedInput;
// The same on a source the media probe opened and kept; the input may be read no further.
AudioLevel MeasureAudioLevel(ProbedInput& input, int streamIndex, std::int64_t durationUs, const AudioLevelOptions& options);

// Whether the measured audio is so quiet that the user should be offered a boost.
bool IsLowVolume(const AudioLevel& level);

}  // namespace Tavrin::Details
