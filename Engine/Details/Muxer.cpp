/*
 * Writes encoded packets into one output file through libavformat and keeps count of what went
 * into each stream. The constructor picks the container and opens the file; then come AddStream
 * for each stream, WriteHeader, the packets and Finish. Packets that arrive before the header wait
 * in a queue, which WriteHeader empties. Errors from libavformat's writing calls go through
 * Impl::Check, which turns them into the engine's exceptions.
 */
#include "Engine/Details/Muxer.h"

#include "Engine/Details/AvHelpers.h"
#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace Tavrin::Engine::Details {
namespace {

Proc::TranscodingErrors CodeForWrite(int err)
{
    return err == AVERROR(ENOSPC) || err == AVERROR(EDQUOT) ? Proc::NOT_ENOUGH_DISK_SPACE
                                                             : Proc::TRANSCODING_EXCEPTION;
}

}  // namespace

// Owns the format context and, unless the format does its own file handling, the open file. An
// entry of `written` belongs to the stream of the same index.
struct Muxer::Impl {
    AVFormatContext* ctx = nullptr;
    bool headerWritten = false;
    bool finished = false;
    // Each packet waits with the time base its times are in, since it is rescaled only when
    // written.
    std::vector<std::pair<PacketPtr, AVRational>> held;
    std::vector<Muxer::Written> written;

    // Rescales the packet in place to the stream's time base, which is read here because writing
    // the header may change it. Note comes before the write: av_interleaved_write_frame takes over
    // the packet's data and leaves it blank.
    void WriteNow(AVPacket* packet, AVRational timeBase, bool lastsNothing = false)
    {
        AVStream* st = ctx->streams[packet->stream_index];
        const AVRational streamBase = st->time_base;
        av_packet_rescale_ts(packet, timeBase, streamBase);
        if (!lastsNothing) {
            Note(*packet, streamBase);
            Check(av_interleaved_write_frame(ctx, packet), "cannot write");
            return;
        }
        // libavformat gives a packet without a duration a frame of the stream's rate: without
        // the rate while it takes this one, the packet keeps none.
        packet->duration = 0;
        const AVRational avg = st->avg_frame_rate, real = st->r_frame_rate;
        // Note also reads avg_frame_rate, so with the rate cleared it counts no duration for this
        // packet either.
        st->avg_frame_rate = st->r_frame_rate = AVRational{0, 1};
        Note(*packet, streamBase);
        const int err = av_interleaved_write_frame(ctx, packet);
        // Restored before Check, which may throw and would otherwise leave the stream without its
        // rates.
        st->avg_frame_rate = avg;
        st->r_frame_rate = real;
        Check(err, "cannot write");
    }

    // Updates the stream's packet count, longest packet and latest end. The end is a maximum
    // because packets come in decoding order, where a later packet may be shown earlier. With pts
    // 10 in a 1/25 time base and no duration, a 25 fps picture starts at 0.4 s, lasts 0.04 s and
    // ends at 0.44 s.
    void Note(const AVPacket& packet, AVRational streamBase)
    {
        Muxer::Written& w = written[static_cast<size_t>(packet.stream_index)];
        ++w.packets;
        const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
        // A picture without a duration (a GIF encoder gives none) lasts a frame of the stream's rate.
        const AVStream* st = ctx->streams[packet.stream_index];
        const AVRational rate = st->avg_frame_rate;
        int64_t durationUs = packet.duration > 0 ? av_rescale_q(packet.duration, streamBase, kMicro) : 0;
        if (packet.duration <= 0 && st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
            durationUs = av_rescale_q(1, av_inv_q(rate), kMicro);
        w.longestPacketUs = std::max(w.longestPacketUs, durationUs);
        if (ts != AV_NOPTS_VALUE)
            w.endUs = std::max(w.endUs, av_rescale_q(ts, streamBase, kMicro) + durationUs);
    }

    // Also runs when the constructor throws, since m_impl is complete by then. After a successful
    // Finish the file is already closed and only the context is left to free.
    ~Impl()
    {
        if (ctx) {
            if (ctx->pb && !(ctx->oformat->flags & AVFMT_NOFILE))
                avio_closep(&ctx->pb);
            avformat_free_context(ctx);
        }
    }

    void Check(int err, const char* what)
    {
        // Output is buffered, so a failed write may show up only in the I/O context's error, while
        // the call itself reports success.
        if (err >= 0 && ctx->pb && ctx->pb->error < 0)
            err = ctx->pb->error;
        if (err < 0) {
            // The code libavformat returns when the interrupt callback asks it to stop, so a stop
            // is not reported as a write failure.
            if (err == AVERROR_EXIT)
                ENGINE_FAIL(Proc::OPERATION_ABORTED, "the conversion was stopped");
            ENGINE_FAIL(CodeForWrite(err), std::string(what) + ": " + AvErrorText(err));
        }
    }
};

Muxer::Muxer(const std::string& container, const std::string& destinationName, const std::string& path, const AVIOInterruptCB& interrupt)
    : m_impl(MakePropagateConst<Impl>())
{
    // A container name decides alone when given; otherwise the extension of destinationName does.
    // The path plays no part in the choice.
    const AVOutputFormat* format = av_guess_format(container.empty() ? nullptr : container.c_str(),
                                                   container.empty() ? destinationName.c_str() : nullptr, nullptr);
    if (!format)
        ENGINE_FAIL(Proc::MUXER_NOT_EXISTS,
                    "no container \"" + (container.empty() ? destinationName : container) + "\"");
    // A local file whatever the name looks like; what the muxer opens itself stays local too.
    const std::string url = "file:" + path;
    int err = avformat_alloc_output_context2(&m_impl->ctx, format, nullptr, url.c_str());
    if (err < 0 || !m_impl->ctx)
        ENGINE_FAIL(Proc::MUXER_NOT_EXISTS, "cannot set up the container: " + AvErrorText(err));
    m_impl->ctx->interrupt_callback = interrupt;
    // Allocated with av_strdup because the context frees this string itself.
    m_impl->ctx->protocol_whitelist = av_strdup("file");
    if (!m_impl->ctx->protocol_whitelist)
        throw std::bad_alloc();
    if (!(format->flags & AVFMT_NOFILE)) {
        // avio_open2 does not look at the context's whitelist, so the file opened here needs its
        // own.
        Dictionary options;
        options.Set("protocol_whitelist", "file");
        err = avio_open2(&m_impl->ctx->pb, url.c_str(), AVIO_FLAG_WRITE, &m_impl->ctx->interrupt_callback, options.Address());
        if (err < 0)
            ENGINE_FAIL(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "cannot write \"" + path + "\": " + AvErrorText(err));
    }
}

Muxer::~Muxer() = default;

AVFormatContext* Muxer::Context() { return m_impl->ctx; }
const AVFormatContext* Muxer::Context() const { return m_impl->ctx; }
const AVOutputFormat* Muxer::Format() const { return m_impl->ctx->oformat; }

bool Muxer::Takes(AVCodecID codec) const
{
    const AVOutputFormat* f = m_impl->ctx->oformat;
    // 1 means the container takes the codec, 0 that it does not, and a negative value that
    // libavformat cannot tell.
    const int known = avformat_query_codec(f, codec, FF_COMPLIANCE_NORMAL);
    if (known >= 0)
        return known == 1;
    // A container without a codec list takes the kinds of stream it has a default codec for.
    switch (avcodec_get_type(codec)) {
    case AVMEDIA_TYPE_VIDEO: return f->video_codec != AV_CODEC_ID_NONE;
    case AVMEDIA_TYPE_AUDIO: return f->audio_codec != AV_CODEC_ID_NONE;
    case AVMEDIA_TYPE_SUBTITLE: return f->subtitle_codec != AV_CODEC_ID_NONE;
    default: return false;
    }
}

AVCodecID Muxer::TextSubtitleCodec() const
{
    const AVOutputFormat* f = m_impl->ctx->oformat;
    // The container's default is of use only if this libavcodec can encode it; otherwise the first
    // listed codec that is both accepted and encodable is taken, or AV_CODEC_ID_NONE.
    if (f->subtitle_codec != AV_CODEC_ID_NONE && avcodec_find_encoder(f->subtitle_codec))
        return f->subtitle_codec;
    for (AVCodecID id : {AV_CODEC_ID_MOV_TEXT, AV_CODEC_ID_ASS, AV_CODEC_ID_SUBRIP, AV_CODEC_ID_WEBVTT})
        if (avformat_query_codec(f, id, FF_COMPLIANCE_NORMAL) == 1 && avcodec_find_encoder(id))
            return id;
    return AV_CODEC_ID_NONE;
}

AVStream* Muxer::AddStream()
{
    AVStream* st = avformat_new_stream(m_impl->ctx, nullptr);
    if (!st)
        throw std::bad_alloc();
    // Added along with the stream, so that Note finds an entry at the packet's stream index.
    m_impl->written.emplace_back();
    return st;
}

void Muxer::WriteHeader(AVDictionary** options)
{
    const int err = avformat_write_header(m_impl->ctx, options);
    // These errors mean the container rejects the streams or their parameters, so they get a code
    // of their own instead of a write error.
    if (err == AVERROR(EINVAL) || err == AVERROR_PATCHWELCOME || err == AVERROR_INVALIDDATA)
        ENGINE_FAIL(Proc::UNSUPPORTED_CODEC_BY_FORMAT,
                    std::string("the container ") + m_impl->ctx->oformat->name + " does not take these streams: " + AvErrorText(err));
    m_impl->Check(err, "cannot write the header");
    m_impl->headerWritten = true;
    // Written in the order they arrived, and only now, because the streams' time bases are final
    // once the header is out.
    for (auto& [p, timeBase] : m_impl->held)
        m_impl->WriteNow(p.get(), timeBase);
    m_impl->held.clear();
}

bool Muxer::HeaderWritten() const { return m_impl->headerWritten; }

void Muxer::WriteLastingNothing(AVPacket* packet, AVRational timeBase)
{
    // Such a packet cannot wait in the queue: a held entry has no mark for it and would be written
    // with a duration.
    if (!m_impl->headerWritten)
        ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, "a packet lasting nothing before the header");
    m_impl->WriteNow(packet, timeBase, true);
}

void Muxer::Write(AVPacket* packet, AVRational timeBase)
{
    if (!m_impl->headerWritten) {
        PacketPtr held = MakePacket();
        // Moves the data out, so the caller's packet is blank afterwards, as it is after a direct
        // write, and can be filled again.
        av_packet_move_ref(held.get(), packet);
        m_impl->held.emplace_back(std::move(held), timeBase);
        return;
    }
    m_impl->WriteNow(packet, timeBase);
}

const std::vector<Muxer::Written>& Muxer::WrittenStreams() const { return m_impl->written; }

// Without a header there is nothing to finish, and av_write_trailer may not be called. The trailer
// call also writes out packets still waiting to be interleaved.
void Muxer::Finish()
{
    if (!m_impl->headerWritten)
        ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "nothing was decoded from the source");
    m_impl->Check(av_write_trailer(m_impl->ctx), "cannot finish the file");
    if (m_impl->ctx->pb && !(m_impl->ctx->oformat->flags & AVFMT_NOFILE)) {
        // Flushed and closed here, not left to the destructor, which ignores the result: a disk
        // that fills up on the last bytes must still fail the job.
        avio_flush(m_impl->ctx->pb);
        m_impl->Check(m_impl->ctx->pb->error, "cannot finish the file");
        m_impl->Check(avio_closep(&m_impl->ctx->pb), "cannot close the file");
    }
    m_impl->finished = true;
}

}  // namespace Tavrin::Engine::Details
