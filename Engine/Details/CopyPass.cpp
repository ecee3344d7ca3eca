#include "Engine/Details/CopyPass.h"
#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/ColourDescription.h"
#include "Engine/Details/CoverArt.h"
#include "Engine/Details/CutPictures.h"
#include "Engine/Details/FileTags.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/display.h>
}

#include <algorithm>
#include <cstring>
#include <deque>

namespace Tavrin::Engine::Details {
namespace {


bool SameParameters(const AVCodecParameters* a, const AVCodecParameters* b)
{
    if (a->codec_id != b->codec_id || a->width != b->width || a->height != b->height || a->format != b->format
        || a->sample_rate != b->sample_rate || a->ch_layout.nb_channels != b->ch_layout.nb_channels
        || a->extradata_size != b->extradata_size)
        return false;
    return a->extradata_size == 0 || std::memcmp(a->extradata, b->extradata, static_cast<size_t>(a->extradata_size)) == 0;
}

// The source track's display matrix followed by the clockwise quarter turns, on the output
// track; nothing when both leave the picture as it is.
void CarryDisplayMatrix(const AVStream* in, AVStream* out, int quarterTurns)
{
    size_t size = 0;
    const auto* source = reinterpret_cast<const int32_t*>(av_stream_get_side_data(in, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (size < 9 * sizeof(int32_t))
        source = nullptr;
    if (!source && quarterTurns == 0)
        return;
    int32_t turn[9];
    av_display_rotation_set(turn, 90.0 * quarterTurns);  // clockwise (av_display_rotation_get reads it negated)
    int32_t matrix[9];
    if (!source) {
        std::memcpy(matrix, turn, sizeof(matrix));
    } else {
        // Points are row vectors (x y 1) times the matrix: the source's first, then the turn. The
        // turn has no translation and w = 1, so its third column leaves the source's as it is.
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 2; ++j)
                matrix[i * 3 + j] = static_cast<int32_t>(
                    (int64_t{source[i * 3]} * turn[j] + int64_t{source[i * 3 + 1]} * turn[3 + j]) >> 16);
            matrix[i * 3 + 2] = source[i * 3 + 2];
        }
    }
    auto* side = reinterpret_cast<int32_t*>(av_stream_new_side_data(out, AV_PKT_DATA_DISPLAYMATRIX, sizeof(matrix)));
    if (!side)
        throw std::bad_alloc();
    std::memcpy(side, matrix, sizeof(matrix));
}

// The containers that hide what precedes a track's time zero (an edit list), so a copy can
// start at the key frame before a kept span and still show the span from its first frame.
bool HidesLeadIn(const AVOutputFormat* format)
{
    for (const char* name : {"mp4", "mov", "3gp", "3g2", "ipod"})
        if (std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

// The kept spans a copy reads; a span from the source's end on holds nothing and is left out
// (seeking for it would bring back the key frame before the end).
std::vector<TimeSpan> CopiedSpans(const OpenedSource& src)
{
    std::vector<TimeSpan> spans = src.spans.empty() ? std::vector<TimeSpan>{TimeSpan{}} : src.spans;
    const int64_t end = src.DurationUs();
    if (end > 0)
        while (spans.size() > 1 && spans.back().startUs >= end)
            spans.pop_back();
    return spans;
}

// Whether a picture shown from the time on comes, in decode order, before one shown before it:
// a span ending there needs that picture to decode its last ones.
bool EndNeedsALaterPicture(const OpenedSource& src, AVFormatContext* probe, int64_t endUs)
{
    if (av_seek_frame(probe, -1, src.startUs + endUs, AVSEEK_FLAG_BACKWARD) < 0)
        return true;
    const AVRational base = probe->streams[src.video]->time_base;
    PacketPtr pkt = MakePacket();
    bool laterSeen = false;
    while (av_read_frame(probe, pkt.get()) >= 0) {
        const bool video = pkt->stream_index == src.video;
        const int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        // Packets with a decode time only are shown in that order.
        const int64_t shown = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        av_packet_unref(pkt.get());
        if (!video || dts == AV_NOPTS_VALUE)
            continue;
        // The copy reads the span to the first packet decoded from its end on.
        if (av_rescale_q(dts, base, kMicro) - src.startUs >= endUs)
            return false;
        const bool later = av_rescale_q(shown, base, kMicro) - src.startUs >= endUs;
        if (!later && laterSeen)
            return true;
        laterSeen = laterSeen || later;
    }
    return false;
}

// A view of the source of its own that reads only its video, for looking ahead at its pictures.
InputContextPtr OpenVideoProbe(const OpenedSource& src)
{
    InputContextPtr probe = OpenInput(src.job->path, &src.ctx->interrupt_callback);
    for (unsigned k = 0; k < probe->nb_streams; ++k)
        if (static_cast<int>(k) != src.video)
            probe->streams[k]->discard = AVDISCARD_ALL;
    return probe;
}

// Whether every kept span of the sources starts on a video key frame and ends where its
// pictures need none after it, except where the container hides what the copy brings along:
// before the first span (an edit list's start) and after the last (its end).
bool CutsFitTheKeyFrames(const std::vector<OpenedSource>& sources, const Muxer& muxer, std::string* why)
{
    const bool hides = HidesLeadIn(muxer.Format());
    for (size_t i = 0; i < sources.size(); ++i) {
        const OpenedSource& src = sources[i];
        if (src.video < 0 || src.spans.empty())
            continue;
        const auto spans = CopiedSpans(src);
        const int64_t lengthUs = src.DurationUs();
        InputContextPtr probe;
        auto open = [&] {
            if (!probe)
                probe = OpenVideoProbe(src);
        };
        for (size_t si = 0; si < spans.size(); ++si) {
            const TimeSpan& span = spans[si];
            if (span.startUs > 0 && !(i == 0 && si == 0 && hides)) {
                open();
                // The span's first picture is the first shown from its start on.
                if (!FirstPictureFrom(src, probe.get(), span.startUs).key) {
                    *why = "a kept span starts between key frames and the container cannot hide the frames before it";
                    return false;
                }
            }
            const bool toTheEnd = span.endUs == kOpenEnd || (lengthUs > 0 && span.endUs >= lengthUs);
            if (!toTheEnd && !(i + 1 == sources.size() && si + 1 == spans.size() && hides)) {
                open();
                if (EndNeedsALaterPicture(src, probe.get(), span.endUs)) {
                    *why = "a kept span ends on pictures that refer to a later one and the container cannot hide it";
                    return false;
                }
            }
        }
    }
    return true;
}

struct OutTrack {
    AVStream* stream = nullptr;
    int64_t lastDts = AV_NOPTS_VALUE;
};

}  // namespace

bool CanCopy(const std::vector<OpenedSource>& sources, const CopyLayout& layout, const Muxer& muxer, std::string* why)
{
    const OpenedSource& first = sources.front();
    auto par = [](const OpenedSource& s, int index) { return s.ctx->streams[index]->codecpar; };
    if (layout.video && !muxer.Takes(par(first, first.video)->codec_id)) {
        *why = "the container does not take the video codec";
        return false;
    }
    for (size_t a = 0; a < layout.audioTracks; ++a)
        if (!muxer.Takes(par(first, first.audio[a])->codec_id)) {
            *why = "the container does not take the audio codec";
            return false;
        }
    for (size_t i = 1; i < sources.size(); ++i) {
        const OpenedSource& s = sources[i];
        if (layout.video && (s.video < 0 || !SameParameters(par(first, first.video), par(s, s.video)))) {
            *why = "the video streams of the joined files differ";
            return false;
        }
        if (s.audio.size() < layout.audioTracks) {
            *why = "a joined file has fewer audio tracks";
            return false;
        }
        for (size_t a = 0; a < layout.audioTracks; ++a)
            if (!SameParameters(par(first, first.audio[a]), par(s, s.audio[a]))) {
                *why = "the audio streams of the joined files differ";
                return false;
            }
    }
    // Sound alone starts anywhere: every packet of it is a key frame.
    return !layout.video || CutsFitTheKeyFrames(sources, muxer, why);
}

void RunCopy(std::vector<OpenedSource>& sources, const CopyLayout& layout, Muxer& muxer, RunControl& control)
{
    const OpenedSource& first = sources.front();
    // Output streams in the order video, audio tracks, subtitles; each takes the first source's parameters.
    std::vector<OutTrack> tracks;
    auto addTrack = [&](int index) {
        const AVStream* in = first.ctx->streams[index];
        OutTrack t;
        t.stream = muxer.AddStream();
        if (avcodec_parameters_copy(t.stream->codecpar, in->codecpar) < 0)
            throw std::bad_alloc();
        t.stream->codecpar->codec_tag = 0;
        t.stream->time_base = in->time_base;
        t.stream->sample_aspect_ratio = in->sample_aspect_ratio;
        t.stream->avg_frame_rate = in->avg_frame_rate;
        t.stream->disposition = in->disposition;
        CarryStreamTags(first.ctx.get(), in, t.stream, false);
        CopyHdrSideData(in, t.stream);
        tracks.push_back(t);
    };
    if (layout.video) {
        addTrack(first.video);
        CarryDisplayMatrix(first.ctx->streams[first.video], tracks.back().stream, layout.videoQuarterTurns);
    }
    for (size_t a = 0; a < layout.audioTracks; ++a)
        addTrack(first.audio[a]);
    for (size_t s : layout.subtitleTracks)
        addTrack(first.subtitles[s]);
    CarryCoverArt(first, muxer);
    muxer.WriteHeader();

    PacketPtr pkt = MakePacket();
    int64_t offsetUs = 0;  // where the current source starts in the output
    for (auto& src : sources) {
        // Source stream index -> output track.
        std::vector<int> route(src.ctx->nb_streams, -1);
        size_t next = 0;
        if (layout.video)
            route[src.video] = static_cast<int>(next++);
        for (size_t a = 0; a < layout.audioTracks; ++a)
            route[src.audio[a]] = static_cast<int>(next++);
        for (size_t s : layout.subtitleTracks) {
            if (s < src.subtitles.size())
                route[src.subtitles[s]] = static_cast<int>(next);
            ++next;
        }
        for (unsigned i = 0; i < src.ctx->nb_streams; ++i)
            if (route[i] < 0)
                src.ctx->streams[i]->discard = AVDISCARD_ALL;

        const std::vector<TimeSpan> spans = CopiedSpans(src);
        int64_t sourceEndUs = 0;  // output time reached within this source
        for (size_t si = 0; si < spans.size(); ++si) {
            const TimeSpan span = spans[si];
            if (span.startUs > 0) {
                const int err = av_seek_frame(src.ctx.get(), -1, src.startUs + span.startUs, AVSEEK_FLAG_BACKWARD);
                if (err < 0)
                    LOG(WARNING) << "cannot seek in " << src.job->path << ": " << AvErrorText(err);
            }
            // The output's time zero is the span's start where the container hides the frames from the
            // key frame before it (they get times before zero), otherwise the first video key
            // frame read (the check made sure it is the span's start); without video, the span's start.
            const bool hideLeadIn = &src == &sources.front() && si == 0 && span.startUs > 0 && HidesLeadIn(muxer.Format());
            int64_t baseUs = layout.video && !hideLeadIn ? AV_NOPTS_VALUE : span.startUs;
            // The picture the cut falls in is the piece's before: hidden whole, it does not
            // show in both. The piece starts with the first picture shown from the cut on.
            if (hideLeadIn && layout.video) {
                const CutPicture opening = FirstPictureFrom(src, OpenVideoProbe(src).get(), span.startUs);
                if (opening.shownUs != AV_NOPTS_VALUE)
                    baseUs = std::max(span.startUs, opening.shownUs);
            }
            bool keySeen = !layout.video;
            // From the source's start every packet is kept, as a plain copy keeps them (an
            // encoder's priming packet has a negative time); after a seek, what precedes the span goes.
            const bool fromStart = span.startUs <= 0;
            std::deque<PacketPtr> waiting;  // read before the base is known
            std::deque<PacketPtr> pastEnd;  // video shown after the span, read since its last picture
            std::vector<bool> done(tracks.size(), false);
            int64_t spanEndUs = 0;

            auto send = [&](AVPacket* p, int track, bool hidden = false) {
                const AVStream* in = src.ctx->streams[p->stream_index];
                // Packets with a decode time only (as AVI stores them) are shown in that order.
                if (p->pts == AV_NOPTS_VALUE)
                    p->pts = p->dts;
                const int64_t ts = p->pts;
                if (ts == AV_NOPTS_VALUE) {
                    av_packet_unref(p);
                    return;
                }
                const int64_t relUs = av_rescale_q(ts, in->time_base, kMicro) - src.startUs;
                if (!fromStart && relUs < baseUs && in->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
                    av_packet_unref(p);
                    return;
                }
                const int64_t durationUs = av_rescale_q(std::max<int64_t>(p->duration, 0), in->time_base, kMicro);
                const int64_t shift = av_rescale_q(src.startUs + baseUs - (offsetUs + sourceEndUs), kMicro, in->time_base);
                if (p->pts != AV_NOPTS_VALUE)
                    p->pts -= shift;
                if (p->dts != AV_NOPTS_VALUE)
                    p->dts -= shift;
                OutTrack& out = tracks[static_cast<size_t>(track)];
                // The header is written: the stream's time base is final.
                av_packet_rescale_ts(p, in->time_base, out.stream->time_base);
                if (p->dts != AV_NOPTS_VALUE) {
                    if (out.lastDts != AV_NOPTS_VALUE && p->dts <= out.lastDts) {
                        p->dts = out.lastDts + 1;
                        if (p->pts != AV_NOPTS_VALUE && p->pts < p->dts)
                            p->pts = p->dts;
                    }
                    out.lastDts = p->dts;
                }
                const int64_t endUs = relUs - baseUs + durationUs;
                spanEndUs = std::max(spanEndUs, endUs);
                p->stream_index = track;
                p->pos = -1;
                if (hidden)
                    muxer.WriteLastingNothing(p, out.stream->time_base);
                else
                    muxer.Write(p, out.stream->time_base);
                const int64_t doneUs = offsetUs + sourceEndUs + endUs;
                control.ReportProgress(std::max<int64_t>(doneUs, 0));
            };

            while (true) {
                control.Checkpoint();
                if (!src.ReadPacket(pkt.get()))
                    break;
                const int track = pkt->stream_index < static_cast<int>(route.size()) ? route[pkt->stream_index] : -1;
                if (track < 0 || done[static_cast<size_t>(track)]) {
                    av_packet_unref(pkt.get());
                    continue;
                }
                const AVStream* in = src.ctx->streams[pkt->stream_index];
                const bool isVideo = layout.video && pkt->stream_index == src.video;
                const int64_t dts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
                const int64_t dtsUs = dts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : av_rescale_q(dts, in->time_base, kMicro) - src.startUs;
                if (dtsUs != AV_NOPTS_VALUE && span.endUs != kOpenEnd && dtsUs >= span.endUs) {
                    done[static_cast<size_t>(track)] = true;
                    av_packet_unref(pkt.get());
                    // Subtitles may simply have nothing more; the span ends with its audio and video.
                    bool all = true;
                    for (size_t t = 0; t < (layout.video ? 1 : 0) + layout.audioTracks; ++t)
                        all = all && done[t];
                    if (all)
                        break;
                    continue;
                }
                if (isVideo && !keySeen) {
                    const int64_t keyTs = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                    // A key frame shown before the span's first picture belongs to the piece before.
                    const bool before = !fromStart && !hideLeadIn && keyTs != AV_NOPTS_VALUE
                        && av_rescale_q(keyTs, in->time_base, kMicro) - src.startUs < span.startUs - kCutToleranceUs;
                    if (!(pkt->flags & AV_PKT_FLAG_KEY) || keyTs == AV_NOPTS_VALUE || before) {
                        av_packet_unref(pkt.get());
                        continue;
                    }
                    keySeen = true;
                    if (baseUs == AV_NOPTS_VALUE)
                        baseUs = av_rescale_q(keyTs, in->time_base, kMicro) - src.startUs;
                    send(pkt.get(), track);
                    for (auto& w : waiting)
                        send(w.get(), route[w->stream_index]);
                    waiting.clear();
                    continue;
                }
                if (baseUs == AV_NOPTS_VALUE) {
                    PacketPtr held = MakePacket();
                    av_packet_move_ref(held.get(), pkt.get());
                    waiting.push_back(std::move(held));
                    continue;
                }
                if (isVideo && span.endUs != kOpenEnd) {
                    // A picture shown from the span's end on is kept only while a picture of the
                    // span follows it in decode order (which may refer to it); the last ones go.
                    const int64_t shown = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                    if (av_rescale_q(shown, in->time_base, kMicro) - src.startUs >= span.endUs) {
                        PacketPtr held = MakePacket();
                        av_packet_move_ref(held.get(), pkt.get());
                        pastEnd.push_back(std::move(held));
                        continue;
                    }
                    // Such a picture is only there to be decoded: lasting nothing, it leaves the
                    // edit list's end on the span's (the check made sure the container has one).
                    for (auto& p : pastEnd) {
                        p->duration = 0;
                        send(p.get(), track, true);
                    }
                    pastEnd.clear();
                }
                send(pkt.get(), track);
            }
            pastEnd.clear();
            sourceEndUs += spanEndUs;
        }
        offsetUs += sourceEndUs;
    }
    muxer.Finish();
}

}  // namespace Tavrin::Engine::Details
