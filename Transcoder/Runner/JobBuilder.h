#pragma once
// Turns model items and their output settings into engine jobs: the sources, their streams
// and edits, and the encodings PresetTranslation gives.
#include "Core/ioPath.h"
#include "Engine/TranscodeJob.h"
#include "Proc/ProcessingError.h"
#include "Transcoder/Runner/PresetTranslation.h"
#include "Transcoder/TrimmedPreset.h"

#include "Proc/PlayMode.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tavrin {
class DataItem;
}

namespace Tavrin::Runner {

struct BuiltJob {
    Engine::TranscodeJob job;
    Proc::ProcessingError error;  // code 0 when the job was made
    bool copies = false;          // planned as a packet copy; the engine result tells what was done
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

// Which records a preview leaves out: those under the ignored tags and the classes the
// stream skips in the play mode. The conversion leaves out nothing (mode 0).
struct StepFilter {
    Proc::PlayMode mode = static_cast<Proc::PlayMode>(0);
    std::set<std::string> ignoredTags;
    // Leaves out the edits that change the picture's size (side fill, scaling), so the
    // picture keeps the source's pixels: a crop frame drawn on it is in source pixels.
    bool sourceSize = false;
};

// The item's own edits, as the conversion job gets them: the video steps in stream order
// for a source frame of width x height, the audio steps and the kept spans.
std::vector<Engine::VideoStep> ItemVideoSteps(const DataItem& item, int width, int height, const StepFilter& filter = {});
std::vector<Engine::AudioStep> ItemAudioSteps(const DataItem& item);
std::vector<Engine::TimeSpan> ItemKeptSpans(const DataItem& item);

// The output path itself when it is free or may be overwritten, otherwise the first free
// "<name>_<n>.<ext>" beside it. A path naming one of the sources (however written: a link,
// another spelling) is never overwritten; give every file the batch has still to read.
ioPath FreeOutputPath(const ioPath& output, bool overwrite, const std::vector<ioPath>& sources = {});

}  // namespace Tavrin::Runner
