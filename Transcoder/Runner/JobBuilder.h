#pragma once
// Turns model items and their output settings into engine jobs, and answers what a
// conversion of an item with a preset would be: stream copy or not, and its size.
#include "Core/ioPath.h"
#include "Engine/TranscodeJob.h"
#include "Proc/ProcessingError.h"
#include "Transcoder/TrimmedPreset.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Runner {

struct BuiltJob {
    Engine::TranscodeJob job;
    Proc::ProcessingError error;  // code 0 when the job was made
    bool copies = false;          // the job copies packets instead of encoding
    bool Ok() const { return error.GetErrorCode() == Proc::NO_TRANSCODING_ERROR; }
};

struct JobOptions {
    bool lossless = false;   // copy packets where preset and sources allow it
    bool overwrite = false;  // an existing output file may be replaced
};

// One job converting the sources in order into output with the preset (several sources
// are joined). The sources must be loaded items.
BuiltJob BuildJob(const std::vector<std::shared_ptr<DataItem>>& sources, const TrimmedPreset& preset,
                  const ioPath& output, const JobOptions& options);

// Whether the preset's streams can take the item's packets unchanged: same codecs, no
// frame, rate, pixel or sample changes, no effect on any stream, and a container that
// takes the codecs. Cuts do not prevent it (they start at key frames).
bool CanCopyStreams(const DataItem& item, const TrimmedPreset& preset);

// The expected output size in bytes of the item converted with the preset.
std::uint64_t EstimateOutputSize(const DataItem& item, const TrimmedPreset& preset);

// The output path itself when it is free or may be overwritten, otherwise the first free
// "<name>_<n>.<ext>" beside it.
ioPath FreeOutputPath(const ioPath& output, bool overwrite);

}  // namespace Tavrin::Runner
