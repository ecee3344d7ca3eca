#pragma once
// Where a size prediction samples an output: spans of source time that together make
// short stretches spread over the output's timeline.
#include "Engine/TranscodeJob.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Converter {

// count stretches of sampleUs each, centred at (2i+1)/(2 count) of an output of
// outputUs, each given as the source spans it is cut from. kept: the source's kept spans
// in order (empty = the whole source; an open end runs on). An output of at most one and a
// half times the stretches' length gives no samples: encoding it whole costs little more.
std::vector<std::vector<Engine::TimeSpan>> SampleSpans(const std::vector<Engine::TimeSpan>& kept, std::int64_t outputUs,
                                                       int count, std::int64_t sampleUs);

}  // namespace Tavrin::Converter
