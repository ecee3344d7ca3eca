#pragma once
// The opened sources of a job with their chosen streams resolved to indexes.
#include "Engine/Details/AvInput.h"
#include "Engine/TranscodeJob.h"

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Engine::Details {

struct OpenedSource {
    const JobInput* job = nullptr;
    InputContextPtr ctx;
    int64_t startUs = 0;  // the container's first timestamp; source time counts from here
    int video = -1;
    std::vector<int> audio;
    std::vector<int> subtitles;
    std::vector<TimeSpan> spans;  // kept spans, normalised; empty = all
    bool still = false;           // one image repeated for job->stillDurationUs
    int64_t sizeAtOpen = -1;      // bytes, -1 when unknown
    // What reading met, to tell a damaged source from a short output.
    mutable int64_t readEndUs = INT64_MIN;  // furthest end of a packet read, source time
    mutable std::string readProblem;       // why reading ended before the media did; empty when it did not
    mutable bool readToEnd = false;        // reading met the end of the file, which was whole then

    // Throws SOURCE_FILE_IO_ERROR when the file lost data since it was opened: reading
    // stopped early because of that, not because the media ended.
    void CheckStillWhole() const;
    // Reads the next packet; false at the end of the media (or of what could be read after a
    // harmless error). Throws OPERATION_ABORTED when stopped and SOURCE_FILE_IO_ERROR when the
    // file cannot be read or lost data.
    bool ReadPacket(AVPacket* pkt) const;

    int64_t DurationUs() const;        // of the source, 0 when unknown
    int64_t OutputDurationUs() const;  // after the cuts
    int64_t LastKeptUs() const;        // end of the last kept span, kOpenEnd when open
    // The length the streams themselves declare (the longest of them), 0 when one declares none.
    int64_t StreamsDurationUs(const std::vector<int>& streams) const;
    // Source time (from startUs) to output time of this source; none inside a cut.
    std::optional<int64_t> MapToOutput(int64_t sourceUs) const;
};

// Opens every input and resolves its streams; throws EngineException.
std::vector<OpenedSource> OpenSources(const TranscodeJob& job, const AVIOInterruptCB& interrupt);

}  // namespace Tavrin::Engine::Details
