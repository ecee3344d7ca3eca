#pragma once
// Writes one subtitle track of a source into a subtitle file.
#include "Core/ioPath.h"
#include "Engine/TranscodeResult.h"

namespace Tavrin::Engine {

enum class SubtitleFormat { Srt, Ass, Ssa };

// The track is a stream index of the source. Follows the pipeline's file rules: a
// temporary name renamed when complete, an existing file is never replaced unless
// overwrite is set. Never throws for media faults.
TranscodeResult ExtractSubtitles(const ioPath& source, int streamIndex, const ioPath& output, SubtitleFormat format,
                                 bool overwrite = false);

}  // namespace Tavrin::Engine
