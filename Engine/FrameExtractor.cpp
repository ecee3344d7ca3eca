/*
 * Opens a media source, finds the frame on screen at a given time and returns it as an RGBA image,
 * upright and with the edits applied if asked. Open must come first: it sets the demuxer, decoder,
 * stream index and start time that the other methods share through Impl. ExtractFrame turns the
 * position into a stream timestamp, seeks to or before it, lets DecodeUpTo decode forward to the
 * right frame and hands that one frame to Render. Reading moves the shared demuxer and decoder on,
 * so a later extraction seeks again rather than relying on where the last one stopped.
 */
#include "Engine/FrameExtractor.h"
#include "Engine/Details/AvHelpers.h"

#include "Engine/Details/AvInput.h"
#include "Engine/EngineException.h"
#include "Engine/FilterGraph.h"
#include "Engine/FilterGraphBuilder.h"

#include <glog/logging.h>

namespace Tavrin::Engine {
namespace {

using Details::kMicro;

// Copies row by row because linesize may include padding: a frame 101 pixels wide has 404 bytes of
// pixels per row, while its rows may lie further apart. Expects packed RGBA, which Render requests
// from the graph.
QImage ToImage(const AVFrame* f)
{
    QImage image(f->width, f->height, QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::bad_alloc();
    const size_t row = static_cast<size_t>(f->width) * 4;
    for (int y = 0; y < f->height; ++y)
        memcpy(image.scanLine(y), f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], row);
    return image;
}

// Runs one decoded frame through a graph ending in RGBA and returns the image.
QImage Render(AVFrame* frame, const AVStream* stream, const std::vector<VideoStep>& steps)
{
    VideoGraphOutput out;
    out.pixelFormat = "rgba";
    VideoSourceFormat in;
    in.width = frame->width;
    in.height = frame->height;
    in.pixelFormat = static_cast<AVPixelFormat>(frame->format);
    in.timeBase = stream->time_base;
    // The frame's own pixel shape wins; a zero numerator means it is unknown there, and the
    // stream's value is used.
    in.sampleAspect = frame->sample_aspect_ratio.num ? frame->sample_aspect_ratio : stream->sample_aspect_ratio;
    in.frameRate = stream->avg_frame_rate;
    // Upright as the source plays, whichever kind of frame is asked for.
    const auto upright = FilterGraphBuilder::Upright(steps, Details::DisplayQuarterTurns(stream));
    // No kept spans are passed: the caller has already picked the frame by time, so the graph must
    // not trim it away.
    auto graph = FilterGraph::CreateVideo(FilterGraphBuilder::BuildVideoPlan({}, upright, out), in, 1);
    Details::FramePtr result = Details::MakeFrame();
    // The null push marks the end of input, so filters that wait for further frames can finish
    // with this single one.
    if (graph->Push(frame) < 0 || graph->Push(nullptr) < 0)
        ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the filters refused the frame");
    if (graph->Pull(result.get()) < 0)
        ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "the filters gave no frame");
    return ToImage(result.get());
}

}  // namespace

struct FrameExtractor::Impl {
    Details::InputContextPtr ctx;
    Details::CodecContextPtr dec;
    int stream = -1;
    // Added to each requested position, because stream timestamps need not begin at zero. With a
    // start of 1400000, position 2 s becomes 3.4 s, which is 306000 in a 1/90000 time base.
    int64_t startUs = 0;
    bool atStart = true;  // nothing read since opening
    FilterChain filters;
    std::string path;

    // Decodes on from where reading is to the frame on screen at the target (stream time
    // base); false when no frame came.
    bool DecodeUpTo(int64_t target, AVFrame* shown)
    {
        AVFormatContext* input = ctx.get();
        AVCodecContext* decoder = dec.get();
        Details::PacketPtr pkt = Details::MakePacket();
        Details::FramePtr frame = Details::MakeFrame();
        bool have = false, reached = false, eof = false;
        int damaged = 0;
        while (!reached) {
            int err = 0;
            if (!eof) {
                err = av_read_frame(input, pkt.get());
                if (err < 0) {
                    // A read error ends the input just as a real end does: the decoder is drained,
                    // and the frames it still holds can serve as the result.
                    if (err != AVERROR_EOF)
                        LOG(WARNING) << "Reading " << path << " stopped: " << Details::AvErrorText(err);
                    eof = true;
                    err = avcodec_send_packet(decoder, nullptr);
                } else {
                    if (pkt->stream_index == stream)
                        err = avcodec_send_packet(decoder, pkt.get());
                    av_packet_unref(pkt.get());
                }
                // Damaged packets do not stop the search; only the first in a call is logged.
                if (err < 0 && err != AVERROR(EAGAIN) && err != AVERROR_EOF && ++damaged == 1)
                    LOG(WARNING) << "Damaged video data in " << path << ": " << Details::AvErrorText(err);
            }
            while ((err = avcodec_receive_frame(decoder, frame.get())) >= 0) {
                const int64_t ts = frame->best_effort_timestamp;
                // A frame is known to be on screen only once a later one turns up: with frames at
                // 0, 40 and 80 and a target of 50, the arrival of 80 settles on 40. Without an
                // earlier frame, one past the target is kept, so a target before the first frame
                // still gives a picture.
                if (have && ts != AV_NOPTS_VALUE && ts > target) {
                    reached = true;  // the previous frame is the one on screen at the position
                    break;
                }
                // av_frame_move_ref overwrites its destination without releasing it, so the
                // previous candidate's buffers would leak without this.
                av_frame_unref(shown);
                av_frame_move_ref(shown, frame.get());
                have = true;
                if (ts == target) {
                    reached = true;
                    break;
                }
            }
            av_frame_unref(frame.get());
            if (eof)
                break;  // a draining decoder gives out everything at once
        }
        return have;
    }
};

FrameExtractor::FrameExtractor() : m_impl(MakePropagateConst<Impl>()) {}
FrameExtractor::~FrameExtractor() = default;

void FrameExtractor::Open(const ioPath& source, int videoStream)
{
    auto ctx = Details::OpenInput(source);
    int index = videoStream;
    if (index == kAutoStream)
        index = av_find_best_stream(ctx.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Also catches the negative error code of av_find_best_stream. The check runs before any
    // member changes, so a refused stream leaves an already open source in place.
    if (index < 0 || index >= static_cast<int>(ctx->nb_streams) || ctx->streams[index]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "\"" + source.utf8string() + "\" has no such video stream");
    // The demuxer can then drop the packets of the other streams instead of returning them.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (static_cast<int>(i) != index)
            ctx->streams[i]->discard = AVDISCARD_ALL;
    m_impl->dec = Details::OpenDecoder(ctx->streams[index], 0);
    m_impl->stream = index;
    m_impl->startUs = Details::SourceStartUs(ctx.get());
    // Moved last, as the lines above still read from it. A non-null ctx is what the other methods
    // take as "open".
    m_impl->ctx = std::move(ctx);
    m_impl->path = source.utf8string();
}

void FrameExtractor::SetFilters(const FilterChain& filters) { m_impl->filters = filters; }

QSize FrameExtractor::SourceSize() const
{
    if (!m_impl->ctx)
        return {};
    const AVStream* st = m_impl->ctx->streams[m_impl->stream];
    const AVCodecParameters* p = st->codecpar;
    // An odd number of quarter turns swaps the sides: 1920x1080 stored sideways is reported as
    // 1080x1920. The filters are not counted in.
    return Details::DisplayQuarterTurns(st) % 2 ? QSize(p->height, p->width) : QSize(p->width, p->height);
}

int64_t FrameExtractor::DurationUs() const
{
    // The container's whole length, not shortened by the kept spans; 0 when unknown or before
    // Open.
    return m_impl->ctx && m_impl->ctx->duration != AV_NOPTS_VALUE ? m_impl->ctx->duration : 0;
}

QImage FrameExtractor::ExtractFrame(int64_t positionUs, FrameKind kind)
{
    if (!m_impl->ctx)
        throw std::logic_error("FrameExtractor::ExtractFrame before Open");
    int64_t sourceUs = std::max<int64_t>(0, positionUs);
    if (kind == FrameKind::Processed) {
        // Output time back to source time over the kept spans.
        int64_t left = sourceUs;
        // With 2-4 s and 10-15 s kept, output position 3 s uses up the first span's 2 s and lands
        // 1 s into the second, at 11 s. Position 2 s already belongs to the second span, at 10 s.
        // Without spans the position stays as it is.
        for (const auto& s : FilterGraphBuilder::NormalizeSpans(m_impl->filters.keep)) {
            const int64_t length = s.endUs - s.startUs;
            sourceUs = s.startUs + left;
            if (left < length)
                break;
            left -= length;
        }
    }
    // Rounded down: to the nearest, a position just before a frame would give that frame.
    const int64_t target = av_rescale_q_rnd(m_impl->startUs + sourceUs, kMicro, m_impl->ctx->streams[m_impl->stream]->time_base,
                                            AV_ROUND_DOWN);
    // Images and streams that cannot seek still give their first frame.
    const bool fresh = m_impl->atStart && sourceUs == 0;
    if (!fresh) {
        AVFormatContext* ctx = m_impl->ctx.get();
        // The backward seek lands on a keyframe at or before the target, from which DecodeUpTo can
        // decode forward. Frames that are not keyframes are accepted only if that fails.
        if (av_seek_frame(ctx, m_impl->stream, target, AVSEEK_FLAG_BACKWARD) < 0
            && av_seek_frame(ctx, m_impl->stream, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            VLOG(1) << "Cannot seek in " << m_impl->path << "; decoding on from where reading is";
        // Drops frames buffered from the old position and lets a decoder drained by an earlier
        // call accept packets again.
        avcodec_flush_buffers(m_impl->dec.get());
    }
    m_impl->atStart = false;

    Details::FramePtr shown = Details::MakeFrame();
    bool have = m_impl->DecodeUpTo(target, shown.get());
    if (!have && !fresh) {
        // Some inputs (a still picture's among them) cannot be read again after their end:
        // read the file anew from its start.
        VLOG(1) << "Reading " << m_impl->path << " again from its start";
        // Passes the index already chosen, so the automatic choice is not made again. Open leaves
        // the filters alone, so they still apply to the frame rendered below.
        Open(ioPath(m_impl->path), m_impl->stream);
        m_impl->atStart = false;
        have = m_impl->DecodeUpTo(target, shown.get());
    }
    if (!have)
        ENGINE_FAIL(Proc::SOURCE_FILE_IO_ERROR, "no frame could be decoded at this position");
    return Render(shown.get(), m_impl->ctx->streams[m_impl->stream],
                  kind == FrameKind::Processed ? m_impl->filters.video : std::vector<VideoStep>{});
}

QImage DecodeImageToFrame(const ioPath& path)
{
    // A new extractor at position 0 reads straight from the start without seeking, which suits
    // image inputs that cannot seek.
    FrameExtractor extractor;
    extractor.Open(path);
    return extractor.ExtractFrame(0);
}

}  // namespace Tavrin::Engine
