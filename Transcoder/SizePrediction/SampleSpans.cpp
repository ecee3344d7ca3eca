/*
 * Spreads short stretches evenly over an output's timeline and maps each back to the source time
 * it is cut from. SampleSpans picks the stretches, and SourceSpansOf walks the kept spans while
 * adding up how much output they fill.
 */
#include "Transcoder/SizePrediction/SampleSpans.h"

#include <algorithm>

namespace Tavrin::Converter {
namespace {

// The source spans that make the output stretch [from, to).
std::vector<Engine::TimeSpan> SourceSpansOf(const std::vector<Engine::TimeSpan>& kept, std::int64_t from, std::int64_t to)
{
    std::vector<Engine::TimeSpan> spans;
    std::int64_t outputStart = 0;
    for (const Engine::TimeSpan& span : kept) {
        const std::int64_t length = span.endUs == Engine::kOpenEnd ? Engine::kOpenEnd - span.startUs : span.endUs - span.startUs;
        if (length <= 0)
            continue;
        // The sum stops at kOpenEnd, so adding a span after an open one cannot overflow.
        const std::int64_t outputEnd = length > Engine::kOpenEnd - outputStart ? Engine::kOpenEnd : outputStart + length;
        const std::int64_t a = std::max(from, outputStart);
        const std::int64_t b = std::min(to, outputEnd);
        // With kept spans 10-20 s and 50-60 s, output 8-12 s gives 18-20 s and 50-52 s.
        if (a < b)
            spans.push_back({span.startUs + (a - outputStart), span.startUs + (b - outputStart)});
        if (outputEnd >= to)
            break;
        outputStart = outputEnd;
    }
    return spans;
}

}  // namespace

std::vector<std::vector<Engine::TimeSpan>> SampleSpans(const std::vector<Engine::TimeSpan>& kept, std::int64_t outputUs,
                                                       int count, std::int64_t sampleUs)
{
    std::vector<std::vector<Engine::TimeSpan>> samples;
    if (count <= 0 || sampleUs <= 0 || 2 * outputUs <= 3 * count * sampleUs)
        return samples;
    const std::vector<Engine::TimeSpan> whole{{0, Engine::kOpenEnd}};
    for (int i = 0; i < count; ++i) {
        // A 60 s output with three samples is centred at 10, 30 and 50 s.
        const std::int64_t centre = outputUs * (2 * i + 1) / (2 * count);
        auto spans = SourceSpansOf(kept.empty() ? whole : kept, centre - sampleUs / 2, centre + sampleUs / 2);
        // One stretch beyond the kept spans drops the whole set, so callers get either count
        // samples or none.
        if (spans.empty())
            return {};
        samples.push_back(std::move(spans));
    }
    return samples;
}

}  // namespace Tavrin::Converter
