/*
 * Maps chapters of one or more sources onto a single output timeline in microseconds.
 * CarryChapters makes each chapter's times relative to its source's start and passes them through
 * KeptChapter, which cuts them to the kept spans. It then adds a running offset that grows by each
 * source's output length, so the sources have to come in join order.
 */
#include "Engine/Details/Chapters.h"

#include <algorithm>
#include <new>

namespace Tavrin::Engine::Details {

std::optional<ChapterTimes> KeptChapter(const std::vector<TimeSpan>& spans, int64_t lengthUs, ChapterTimes chapter)
{
    const bool point = chapter.endUs <= chapter.startUs;
    if (spans.empty()) {
        // With no spans nothing is cut, but a chapter that begins before the source's start is
        // pulled up to 0.
        const int64_t start = std::max<int64_t>(chapter.startUs, 0);
        return ChapterTimes{start, point ? start : std::max(chapter.endUs, start)};
    }
    std::optional<ChapterTimes> kept;
    int64_t before = 0;  // output time at the span's start
    for (const TimeSpan& span : spans) {
        const int64_t end = lengthUs > 0 ? std::min(span.endUs, lengthUs) : span.endUs;
        if (end <= span.startUs)
            continue;
        const int64_t from = std::max(chapter.startUs, span.startUs);
        const int64_t to = point ? from : std::min(chapter.endUs, end);
        // Spans are half open, so a point chapter exactly on a span's end is not in that span.
        if (point ? from == chapter.startUs && from < end : from < to) {
            if (!kept)
                kept = ChapterTimes{before + from - span.startUs, 0};
            // Overwritten by each later span the chapter reaches, while the start stays. With
            // spans 10-20 s and 30-40 s, a chapter 15-35 s starts at 0+15-10 = 5 and ends first at
            // 10, then at 10+35-30 = 15.
            kept->endUs = before + to - span.startUs;
        }
        if (end == kOpenEnd)
            break;
        before += end - span.startUs;
    }
    return kept;
}

void CarryChapters(const std::vector<OpenedSource>& sources, AVFormatContext* output)
{
    int64_t offsetUs = 0;
    for (const OpenedSource& src : sources) {
        const int64_t lengthUs = src.DurationUs();
        for (unsigned i = 0; i < src.ctx->nb_chapters; ++i) {
            const AVChapter* in = src.ctx->chapters[i];
            const ChapterTimes times{av_rescale_q(in->start, in->time_base, kMicro) - src.startUs,
                                     av_rescale_q(in->end, in->time_base, kMicro) - src.startUs};
            const auto kept = KeptChapter(src.spans, lengthUs, times);
            if (!kept)
                continue;
            auto* grown = static_cast<AVChapter**>(av_realloc_array(output->chapters, output->nb_chapters + 1, sizeof(AVChapter*)));
            if (!grown)
                throw std::bad_alloc();
            output->chapters = grown;
            auto* out = static_cast<AVChapter*>(av_mallocz(sizeof(AVChapter)));
            if (!out)
                throw std::bad_alloc();
            // Attached before it is filled, so the output context owns it if copying the metadata
            // throws.
            output->chapters[output->nb_chapters++] = out;
            out->id = output->nb_chapters;  // unique over the joined sources
            out->time_base = kMicro;
            out->start = offsetUs + kept->startUs;
            out->end = offsetUs + kept->endUs;
            if (av_dict_copy(&out->metadata, in->metadata, 0) < 0)
                throw std::bad_alloc();
        }
        if (lengthUs <= 0 && (src.spans.empty() || src.spans.back().endUs == kOpenEnd))
            break;
        offsetUs += src.OutputDurationUs();
    }
}

}  // namespace Tavrin::Engine::Details
