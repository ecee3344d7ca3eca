/*
 * Opens the inputs of a job, settles which streams of each are used, and then serves their
 * packets, lengths and cut times. OpenSources fills each OpenedSource and refuses files that
 * shrank or have nothing to convert. After that ReadPacket is called until it returns false,
 * leaving in the mutable fields how far reading came and why it ended. Times are in microseconds
 * from startUs, and the duration and mapping methods rely on the kept spans being in ascending
 * order.
 */
#include "Engine/Details/SourceSet.h"

#include "Engine/EngineException.h"
#include "Engine/FilterGraphBuilder.h"

#include <glog/logging.h>

#include <algorithm>

extern "C" {
#include <libavutil/parseutils.h>
}

namespace Tavrin::Engine::Details {
namespace {

bool IsType(const AVFormatContext* ctx, int index, AVMediaType type)
{
    return index >= 0 && index < static_cast<int>(ctx->nb_streams) && ctx->streams[index]->codecpar->codec_type == type;
}

// Gives a stream index, or -1 for no stream. An automatic choice that finds nothing is also -1,
// while an explicit index that does not exist or has another type throws.
int Resolve(const AVFormatContext* ctx, int requested, AVMediaType type, const std::string& path)
{
    if (requested == kNoStream)
        return -1;
    if (requested == kAutoStream) {
        int best = av_find_best_stream(const_cast<AVFormatContext*>(ctx), type, -1, -1, nullptr, 0);
        // Cover art is not a video.
        if (best >= 0 && type == AVMEDIA_TYPE_VIDEO && (ctx->streams[best]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            // The best stream was a cover, so the first video stream that is not one is taken, or
            // none at all.
            best = -1;
            for (unsigned i = 0; i < ctx->nb_streams; ++i)
                if (IsType(ctx, static_cast<int>(i), type) && !(ctx->streams[i]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
                    best = static_cast<int>(i);
                    break;
                }
        }
        return best >= 0 ? best : -1;
    }
    if (!IsType(ctx, requested, type))
        ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS,
                    "stream " + std::to_string(requested) + " of \"" + path + "\" is not a " + av_get_media_type_string(type) + " stream");
    return requested;
}

}  // namespace

int64_t OpenedSource::DurationUs() const
{
    if (still)
        return job->stillDurationUs;
    // A length given by the job goes before the one the container declares.
    if (job->durationUs > 0)
        return job->durationUs;
    return ctx->duration == AV_NOPTS_VALUE ? 0 : ctx->duration;
}

int64_t OpenedSource::OutputDurationUs() const
{
    const int64_t d = DurationUs();
    if (spans.empty())
        return d;
    int64_t total = 0;
    for (const auto& s : spans) {
        // A span is cut at the source's end when that is known: with a source of 10 s, spans 2-4 s
        // and 8-12 s give 2 + 2 = 4 s. With no known length an open span adds nothing, as its end
        // cannot be told.
        const int64_t end = d > 0 ? std::min(s.endUs, d) : s.endUs;
        if (end > s.startUs && end != kOpenEnd)
            total += end - s.startUs;
    }
    return total;
}

void OpenedSource::CheckStillWhole() const
{
    if (sizeAtOpen > 0 && ctx->pb && avio_size(ctx->pb) < sizeAtOpen)
        ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "\"" + job->path.utf8string() + "\" lost data while it was read");
}

bool OpenedSource::ReadPacket(AVPacket* pkt) const
{
    const int err = av_read_frame(ctx.get(), pkt);
    if (err >= 0) {
        // Packets without a pts are measured by their dts; with neither they leave readEndUs
        // alone.
        const int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        if (ts != AV_NOPTS_VALUE) {
            const AVRational base = ctx->streams[pkt->stream_index]->time_base;
            // Packets come in decoding order, so a later one can end earlier; the maximum keeps
            // the furthest end.
            readEndUs = std::max(readEndUs, av_rescale_q(ts + std::max<int64_t>(pkt->duration, 0), base, kMicro) - startUs);
        }
        return true;
    }
    if (err == AVERROR_EOF) {
        // A file cut short while open can also look like a normal end, so the size is compared
        // before readToEnd is set.
        CheckStillWhole();
        readToEnd = true;
        return false;
    }
    // Tested before the I/O errors, so that a stop asked for through the interrupt callback is not
    // reported as a fault of the file.
    if (err == AVERROR_EXIT)
        ENGINE_FAIL(Proc::OPERATION_ABORTED, "the conversion was stopped");
    if (err == AVERROR(EIO) || err == AVERROR(ENOENT) || err == AVERROR(ENXIO) || (ctx->pb && ctx->pb->error < 0))
        ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "cannot read \"" + job->path.utf8string() + "\": " + AvErrorText(err));
    // What is left is an error in the data, not in reading the file. It ends the source without an
    // exception, and readProblem keeps the reason for the caller.
    CheckStillWhole();
    readProblem = AvErrorText(err);
    LOG(WARNING) << "reading " << job->path << " ended early: " << readProblem;
    return false;
}

int64_t OpenedSource::StreamsDurationUs(const std::vector<int>& streams) const
{
    int64_t longest = 0;
    for (int index : streams) {
        const AVStream* st = ctx->streams[index];
        // Matroska keeps a track's own length as a tag; libavformat gives such a track the file's.
        int64_t durationUs = 0;
        const AVDictionaryEntry* tag = av_dict_get(st->metadata, "DURATION", nullptr, 0);
        // When the tag is absent or does not parse, the stream's own duration is used, scaled to
        // microseconds.
        if (!tag || av_parse_time(&durationUs, tag->value, 1) < 0)
            durationUs = st->duration != AV_NOPTS_VALUE && st->duration > 0 ? av_rescale_q(st->duration, st->time_base, kMicro) : 0;
        // One stream of unknown length makes the whole answer unknown, as that stream could be the
        // longest.
        if (durationUs <= 0)
            return 0;
        // A late start counts: a stream that begins 0.5 s after the source and lasts 10 s ends at
        // 10.5 s.
        const int64_t start = st->start_time != AV_NOPTS_VALUE ? av_rescale_q(st->start_time, st->time_base, kMicro) - startUs : 0;
        longest = std::max(longest, start + durationUs);
    }
    return longest;
}

int64_t OpenedSource::LastKeptUs() const { return spans.empty() ? kOpenEnd : spans.back().endUs; }

// With spans 2-4 s and 8-12 s, source time 9 s becomes 2 + 9 - 8 = 3 s, and 5 s gives none. A
// span's end is outside it, so 4 s gives none as well.
std::optional<int64_t> OpenedSource::MapToOutput(int64_t sourceUs) const
{
    if (spans.empty())
        return sourceUs;
    int64_t before = 0;
    for (const auto& s : spans) {
        if (sourceUs < s.startUs)
            return std::nullopt;
        if (sourceUs < s.endUs)
            return before + sourceUs - s.startUs;
        before += s.endUs - s.startUs;
    }
    return std::nullopt;
}

std::vector<OpenedSource> OpenSources(const TranscodeJob& job, const AVIOInterruptCB& interrupt)
{
    if (job.inputs.empty())
        ENGINE_FAIL(Proc::NOT_ENOUGH_FILES_FOR_JOIN, "the job has no input");
    std::vector<OpenedSource> sources;
    for (const auto& in : job.inputs) {
        OpenedSource s;
        // Points into the job, so job.inputs must outlive the sources and must not be reallocated
        // meanwhile.
        s.job = &in;
        const std::string path = in.path.utf8string();
        s.ctx = OpenInput(in.path, &interrupt);
        s.startUs = SourceStartUs(s.ctx.get());
        s.sizeAtOpen = s.ctx->pb ? avio_size(s.ctx->pb) : -1;
        // Skipped when either size is unknown; a file that has grown since it was loaded is
        // accepted.
        if (in.sizeAtLoad > 0 && s.sizeAtOpen >= 0 && s.sizeAtOpen < in.sizeAtLoad)
            ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "\"" + path + "\" has " + std::to_string(s.sizeAtOpen) + " of the "
                                                        + std::to_string(in.sizeAtLoad)
                                                        + " bytes it had when it was loaded: it is damaged or was cut short");
        s.video = Resolve(s.ctx.get(), in.videoStream, AVMEDIA_TYPE_VIDEO, path);
        for (int a : in.audioStreams) {
            const int index = Resolve(s.ctx.get(), a, AVMEDIA_TYPE_AUDIO, path);
            // An automatic choice and an explicit index can resolve to the same stream, which is
            // taken once.
            if (index >= 0 && std::find(s.audio.begin(), s.audio.end(), index) == s.audio.end())
                s.audio.push_back(index);
        }
        for (int t : in.subtitleStreams)
            s.subtitles.push_back(Resolve(s.ctx.get(), t, AVMEDIA_TYPE_SUBTITLE, path));
        s.subtitles.erase(std::remove(s.subtitles.begin(), s.subtitles.end(), -1), s.subtitles.end());
        s.spans = FilterGraphBuilder::NormalizeSpans(in.filters.keep);
        // A single span over the whole source cuts nothing. Clearing it lets the methods above
        // take their short path for an empty list.
        if (s.spans.size() == 1 && s.spans[0].startUs == 0 && s.spans[0].endUs == kOpenEnd)
            s.spans.clear();
        s.still = in.stillDurationUs > 0 && s.video >= 0;
        // A still has no sound of its own. Its audio goes before the check below, which its video
        // stream satisfies.
        if (s.still)
            s.audio.clear();
        if (s.video < 0 && s.audio.empty())
            ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "\"" + path + "\" has no video or audio stream to convert");
        sources.push_back(std::move(s));
    }
    return sources;
}

}  // namespace Tavrin::Engine::Details
