#pragma once
// The chapters of a converted file, where its container has them (Matroska, the MP4 family,
// MP3's ID3v2, Opus in Ogg; the muxers of the others leave them out).
#include "Engine/Details/SourceSet.h"

#include <optional>
#include <vector>

namespace Tavrin::Engine::Details {

struct ChapterTimes {
    int64_t startUs = 0, endUs = 0;
};

// Where a chapter [startUs, endUs) of source time lands once the source is cut to the spans
// (empty: all of it; spans end at most at lengthUs when that is known): from the start of its
// first kept part to the end of its last one. None when nothing of it is kept. A chapter without
// a length is kept where its start is.
std::optional<ChapterTimes> KeptChapter(const std::vector<TimeSpan>& spans, int64_t lengthUs, ChapterTimes chapter);

// Every source's chapters on the output's timeline: cut with the source's kept spans and
// placed where the source starts in a join (after the lengths the sources before it keep; the
// chapters of a source after one of unknown length are left out, they have no place).
void CarryChapters(const std::vector<OpenedSource>& sources, AVFormatContext* output);

}  // namespace Tavrin::Engine::Details
