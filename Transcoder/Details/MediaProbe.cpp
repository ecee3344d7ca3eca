/*
 * Opens a media source with libavformat and turns what it reports into a MediaInfo, with a small
 * preview picture on request. The public functions only build an input request for a file, several
 * parts or a caller's AVIOContext; Probe does the rest under one read limit. It describes the
 * streams first, then settles duration and bitrate, then makes the preview, because a scan for the
 * duration uses up the input and the preview's position depends on that duration. Errors come back
 * as a ProbeResult with a status, a code and a description. A kept input travels in the result
 * together with its read limit.
 */
#include "Transcoder/Details/MediaProbe.h"

#include "Conf/FFmpegIds.h"
#include "Engine/Details/AvInput.h"
#include "Transcoder/Details/PictureReduction.h"
#include "Transcoder/Details/ProbedInput.h"
#include "Proc/TranscodingErrors.h"

#include <glog/logging.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>

namespace Tavrin::Details {
namespace {

using Engine::Details::AvErrorText;
using Engine::Details::CodecContextPtr;
using Engine::Details::FramePtr;
using Engine::Details::IsImageDemuxer;
using Engine::Details::PacketPtr;
using Engine::Details::SwsContextPtr;

// Starts from an empty result, so stream details gathered before a failure are not handed out with
// it.
ProbeResult Failure(DataItemStatus status, Proc::TranscodingErrors code, std::string description)
{
    ProbeResult r;
    r.status = status;
    r.errorCode = code;
    r.description = std::move(description);
    return r;
}

ProbeResult InterruptedFailure(const ReadLimit& limit)
{
    // The abort is tested first and so wins when the time has run out as well.
    if (limit.Aborted())
        return Failure(DataItemStatusCannotOpen, Proc::OPERATION_ABORTED, "reading was aborted");
    return Failure(DataItemStatusCannotOpen, Proc::SOURCE_FILE_IO_ERROR, "reading timed out");
}

std::string DictValue(const AVDictionary* dict, const char* key)
{
    const AVDictionaryEntry* e = av_dict_get(dict, key, nullptr, 0);
    return e && e->value ? std::string(e->value) : std::string();
}

// "Film.MKV" gives "mkv"; a name without an extension gives an empty string.
std::string ExtensionOf(const std::string& name)
{
    std::string ext = std::filesystem::path(name).extension().string();
    if (!ext.empty() && ext.front() == '.')
        ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

bool IsAttachedPicture(const AVStream* st)
{
    // Cover art is stored as a video stream with this flag. Probe leaves such streams out of the
    // list, so a song with a cover still counts as audio only.
    return (st->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
}

// The kind must match the stream's codec type, as it alone decides which of the codec parameters
// are read. Subtitles get just the common fields.
MediaStreamDetails DescribeStream(const AVStream* st, MediaStreamKind kind)
{
    const AVCodecParameters* par = st->codecpar;
    MediaStreamDetails s;
    s.kind = kind;
    s.sourceIndex = static_cast<std::uint32_t>(st->index);
    s.streamId = static_cast<std::uint32_t>(st->id);
    s.codecId = avcodec_get_name(par->codec_id);
    if (const AVCodecDescriptor* d = avcodec_descriptor_get(par->codec_id); d && d->long_name)
        s.codecName = d->long_name;
    else
        s.codecName = s.codecId;
    s.language = DictValue(st->metadata, "language");
    s.title = DictValue(st->metadata, "title");
    // 0 stands for unknown; Probe may later fill it in for a video stream.
    s.bitrate = par->bit_rate > 0 ? par->bit_rate : 0;
    s.isDefault = (st->disposition & AV_DISPOSITION_DEFAULT) != 0;
    if (kind == MediaStreamKind::Video) {
        // The picture as it plays: a display rotation by a quarter turn stands it on its side.
        const int turns = Engine::Details::DisplayQuarterTurns(st);
        // Width and height are swapped for an odd number of turns: a stored 1920x1080 picture with
        // one quarter turn is described as 1080x1920 with rotation 90. ConvertFrame relies on this
        // when it turns the pixel aspect back.
        const bool sideways = turns % 2 == 1;
        s.video.rotation = static_cast<std::uint32_t>(turns * 90);
        s.video.width = static_cast<std::uint32_t>(std::max(sideways ? par->height : par->width, 0));
        s.video.height = static_cast<std::uint32_t>(std::max(sideways ? par->width : par->height, 0));
        // The container's pixel aspect goes before the codec's. When neither is known, the default
        // aspect of the details stays.
        AVRational sar = st->sample_aspect_ratio.num > 0 ? st->sample_aspect_ratio : par->sample_aspect_ratio;
        if (sideways)
            std::swap(sar.num, sar.den);
        if (sar.num > 0 && sar.den > 0) {
            // Shortens the ratio, 128:90 to 64:45 for example, and keeps both terms within 65536.
            av_reduce(&sar.num, &sar.den, sar.num, sar.den, 1 << 16);
            s.video.pixelAspectX = static_cast<std::uint32_t>(sar.num);
            s.video.pixelAspectY = static_cast<std::uint32_t>(sar.den);
        }
        // The average rate is preferred; r_frame_rate is libavformat's guess at a base rate and
        // serves only when there is no average.
        AVRational fps = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
        if (fps.num > 0 && fps.den > 0) {
            s.video.frameRateNum = fps.num;
            s.video.frameRateDen = fps.den;
        }
        // These are the four interlaced field orders; progressive and unknown both count as not
        // interlaced.
        s.video.interlaced = par->field_order == AV_FIELD_TT || par->field_order == AV_FIELD_BB
            || par->field_order == AV_FIELD_TB || par->field_order == AV_FIELD_BT;
        if (const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(par->format)))
            s.video.pixelFormat = name;
    } else if (kind == MediaStreamKind::Audio) {
        s.audio.channels = static_cast<std::uint32_t>(std::max(par->ch_layout.nb_channels, 0));
        s.audio.sampleRate = static_cast<std::uint32_t>(std::max(par->sample_rate, 0));
        char layout[128] = {};
        AVChannelLayout named{};
        // Sources that give only a channel count get the usual layout for that count.
        if (par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            av_channel_layout_default(&named, par->ch_layout.nb_channels);
        else
            av_channel_layout_copy(&named, &par->ch_layout);
        if (named.nb_channels > 0 && av_channel_layout_describe(&named, layout, sizeof layout) > 0)
            s.audio.channelLayout = layout;
        // The layout is a copy of its own and may hold allocated memory when the channel order is
        // a custom one.
        av_channel_layout_uninit(&named);
        if (const char* name = av_get_sample_fmt_name(static_cast<AVSampleFormat>(par->format)))
            s.audio.sampleFormat = name;
        // The raw depth goes first because it tells the true precision: 24-bit audio is often
        // carried in 32-bit samples.
        s.audio.bitsPerSample = static_cast<std::uint32_t>(std::max(par->bits_per_raw_sample > 0 ? par->bits_per_raw_sample : par->bits_per_coded_sample, 0));
        if (s.bitrate == 0) {
            // Uncompressed audio often carries no bitrate; it follows from the sample layout.
            const int bits = av_get_bits_per_sample(par->codec_id);
            // Codecs without a fixed sample size report 0 bits and keep an unknown bitrate. 16-bit
            // stereo at 48000 Hz gives 16 * 48000 * 2 = 1536000 bit/s.
            if (bits > 0)
                s.bitrate = static_cast<std::int64_t>(bits) * par->sample_rate * par->ch_layout.nb_channels;
        }
    }
    return s;
}

// Rotates a tightly described RGBA picture by 90, 180 or 270 degrees clockwise.
PreviewFrame Rotate(PreviewFrame in, std::uint32_t rotation)
{
    if (rotation == 0 || in.IsEmpty())
        return in;
    PreviewFrame out;
    // A quarter turn exchanges the sides. Values other than 90 and 180 take the 270 degree branch
    // below, so callers must pass one of the described angles.
    const bool swap = rotation == 90 || rotation == 270;
    out.width = swap ? in.height : in.width;
    out.height = swap ? in.width : in.height;
    // Rows are padded to a multiple of 32 bytes: 90 pixels need 360 bytes and get 384. Readers
    // must step by the stride, not by the width.
    out.stride = static_cast<std::int32_t>(FFALIGN(out.width * 4, 32));
    out.pixels.assign(static_cast<std::size_t>(out.stride) * out.height, 0);
    const std::size_t inStride = static_cast<std::size_t>(std::abs(in.stride));
    for (std::uint32_t y = 0; y < in.height; ++y) {
        for (std::uint32_t x = 0; x < in.width; ++x) {
            std::uint32_t ox = x, oy = y;
            // In a picture 4 wide and 3 high, the top left pixel goes to x 2, y 0 for 90 degrees,
            // which is the top right corner of the 3x4 result. For 270 degrees it goes to x 0, y
            // 3, the bottom left.
            if (rotation == 90) {
                ox = in.height - 1 - y;
                oy = x;
            } else if (rotation == 180) {
                ox = in.width - 1 - x;
                oy = in.height - 1 - y;
            } else {
                ox = y;
                oy = in.width - 1 - x;
            }
            std::memcpy(&out.pixels[static_cast<std::size_t>(oy) * out.stride + ox * 4], &in.pixels[y * inStride + x * 4], 4);
        }
    }
    return out;
}

// A scaler to RGBA, kept by each loading thread for the next picture of the same size and
// format. libswscale's own cache (sws_getCachedContext) compares flags that setting a
// context up changes, so it mostly builds a new one; null when libswscale refuses.
SwsContext* KeptScaler(int width, int height, AVPixelFormat format, int toWidth, int toHeight)
{
    struct Kept {
        int width = 0, height = 0, toWidth = 0, toHeight = 0;
        AVPixelFormat format = AV_PIX_FMT_NONE;
        SwsContextPtr sws;
    };
    // One scaler per thread needs no lock. The pointer returned below stays owned by this object
    // and is valid only until the same thread asks for another size or format.
    thread_local Kept kept;
    if (!kept.sws || kept.width != width || kept.height != height || kept.format != format || kept.toWidth != toWidth
        || kept.toHeight != toHeight) {
        // A refused context is stored as null, so the next call tries again even with the same
        // values.
        kept = Kept{width, height, toWidth, toHeight, format,
                    SwsContextPtr(sws_getContext(width, height, format, toWidth, toHeight, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                                 nullptr, nullptr))};
    }
    return kept.sws.get();
}

PreviewFrame ConvertFrame(const AVFrame* frame, const VideoStreamDetails& video, std::uint32_t maxSide)
{
    PreviewFrame out;
    // An empty preview is the answer for a frame without size or a limit of 0.
    if (frame->width <= 0 || frame->height <= 0 || maxSide == 0)
        return out;
    // Display width honours the pixel aspect, so anamorphic sources keep their shape.
    // The frame is still as stored: a sideways picture has the pixel aspect turned back.
    const bool sideways = video.rotation == 90 || video.rotation == 270;
    const std::uint32_t aspectX = sideways ? video.pixelAspectY : video.pixelAspectX;
    const std::uint32_t aspectY = sideways ? video.pixelAspectX : video.pixelAspectY;
    // A 720x576 frame with pixel aspect 64:45 is shown 1024 wide. With maxSide 320 the scale is
    // 0.3125 and the result 320x180.
    const double displayW = static_cast<double>(frame->width) * aspectX / std::max<std::uint32_t>(aspectY, 1);
    const double displayH = frame->height;
    // Capped at 1, so small pictures are not enlarged to reach maxSide.
    const double scale = std::min(1.0, maxSide / std::max(displayW, displayH));
    // Very long, thin pictures could round to 0: 10000x10 at a limit of 320 has a scaled height of
    // 0.32. Neither side may fall below 1.
    const int w = std::max(1, static_cast<int>(std::lround(displayW * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(displayH * scale)));

    // Reduced in its own format first: libswscale then only converts the small picture (or
    // scales up an axis the pixel aspect widens). Formats that cannot be averaged are scaled
    // by libswscale alone, bilinear.
    const FramePtr reduced = ReducePicture(*frame, w, h);
    // picture may point into reduced, which therefore has to live until sws_scale has run.
    const AVFrame* picture = reduced ? reduced.get() : frame;
    SwsContext* sws = KeptScaler(picture->width, picture->height, static_cast<AVPixelFormat>(picture->format), w, h);
    if (!sws)
        return out;
    out.width = static_cast<std::uint32_t>(w);
    out.height = static_cast<std::uint32_t>(h);
    out.stride = static_cast<std::int32_t>(FFALIGN(w * 4, 32));
    // A few spare bytes: libswscale may write whole SIMD blocks at a row's end.
    out.pixels.assign(static_cast<std::size_t>(out.stride) * h + 64, 0);
    std::uint8_t* dst[4] = {out.pixels.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {out.stride, 0, 0, 0};
    if (sws_scale(sws, picture->data, picture->linesize, 0, picture->height, dst, dstStride) <= 0)
        return {};
    // Removes the spare bytes, so that the buffer is exactly stride times height.
    out.pixels.resize(static_cast<std::size_t>(out.stride) * h);
    // Turning comes last, when there are only the few pixels of the scaled picture to move.
    return Rotate(std::move(out), video.rotation);
}

// Decodes the first picture of the stream at or after the position; null when none.
FramePtr DecodeOnePicture(AVFormatContext* ctx, AVCodecContext* dec, int streamIndex, const ReadLimit& interrupt)
{
    PacketPtr pkt = Engine::Details::MakePacket();
    FramePtr frame = Engine::Details::MakeFrame();
    constexpr int kMaxPackets = 2000;  // gives up on streams that never yield a picture
    bool flushing = false;
    int damaged = 0;
    // n counts the packets read from the whole source, those of other streams included, and the
    // limits are checked between reads.
    for (int n = 0; n < kMaxPackets && !interrupt.Aborted() && !interrupt.Expired(); ++n) {
        if (!flushing) {
            int sent = 0;
            const int rr = av_read_frame(ctx, pkt.get());
            if (rr < 0) {
                flushing = true;
                // At the end of the input, or on a read error, the decoder is told to drain, as it
                // may hold a picture back until then.
                sent = avcodec_send_packet(dec, nullptr);
            } else {
                if (pkt->stream_index == streamIndex)
                    sent = avcodec_send_packet(dec, pkt.get());
                av_packet_unref(pkt.get());
            }
            if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && ++damaged == 1)
                LOG(WARNING) << "Damaged video data in " << ctx->url << ": " << AvErrorText(sent);
        }
        const int rf = avcodec_receive_frame(dec, frame.get());
        if (rf == 0)
            return frame;
        // While packets still come, a decoding error does not end the search, since a later packet
        // may decode. Once draining, anything but a picture ends it here or just below.
        if (rf == AVERROR_EOF || (flushing && rf != AVERROR(EAGAIN)))
            break;
        if (flushing && rf == AVERROR(EAGAIN))
            break;
    }
    return nullptr;
}

// still: the picture opening the source already decoded, when it is a still picture.
PreviewFrame MakePreview(AVFormatContext* ctx, const MediaInfo& info, const ReadLimit& interrupt, std::uint32_t maxSide,
                         const AVFrame* still)
{
    const AVCodec* decoder = nullptr;
    // This may choose an attached picture, so an audio file can show its cover as the preview
    // although the cover is not in the stream list.
    const int index = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder)
        return {};
    const AVStream* st = ctx->streams[index];
    if (st->codecpar->width <= 0 || st->codecpar->height <= 0)
        return {};
    // A still picture needs no second decoder and no further reading of the input.
    if (still)
        return ConvertFrame(still, DescribeStream(st, MediaStreamKind::Video).video, maxSide);
    CodecContextPtr dec(avcodec_alloc_context3(decoder));
    if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0)
        return {};
    dec->thread_count = 1;  // the pool already uses every core
    // Large JPEG pictures decode at a fraction of their size: the preview is small anyway.
    const std::int64_t area = static_cast<std::int64_t>(st->codecpar->width) * st->codecpar->height;
    // Has to be set before the decoder is opened. A value of 3 gives an eighth of each side,
    // 750x500 for a 6000x4000 picture; ConvertFrame works from the size of the decoded frame and
    // so copes with it.
    if (decoder->max_lowres > 0 && area > 4'000'000)
        dec->lowres = std::min<int>(decoder->max_lowres, 3);
    if (avcodec_open2(dec.get(), decoder, nullptr) < 0)
        return {};

    const MediaStreamDetails details = DescribeStream(st, MediaStreamKind::Video);
    // Skip dark lead-ins of longer clips: one tenth in, at most ten seconds.
    const std::int64_t target = info.durationUs > 2 * AV_TIME_BASE ? std::min<std::int64_t>(info.durationUs / 10, 10 * AV_TIME_BASE) : 0;
    // A 60 second clip is shown at 6 s, a two hour film at 10 s, and clips of up to 2 s from their
    // start. An attached picture has no position to seek to.
    if (target > 0 && !IsAttachedPicture(st)) {
        if (av_seek_frame(ctx, -1, (ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0) + target, AVSEEK_FLAG_BACKWARD) >= 0)
            avcodec_flush_buffers(dec.get());
    }
    auto frame = DecodeOnePicture(ctx, dec.get(), index, interrupt);
    // The first try can end without a picture, for instance when nothing decodable follows the
    // target, so the start gets a second chance.
    if (!frame && target > 0 && av_seek_frame(ctx, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0) {
        // The first try may have left the decoder draining, and in that state it refuses new
        // packets until flushed.
        avcodec_flush_buffers(dec.get());
        frame = DecodeOnePicture(ctx, dec.get(), index, interrupt);
    }
    if (!frame)
        return {};
    return ConvertFrame(frame.get(), details.video, maxSide);
}

// Files this small are read through when their container only estimates the length.
constexpr std::int64_t kScanLimitBytes = 64 * 1024 * 1024;

// Elementary streams know their length only from the header's bitrate, which can be far
// off: the end of the last packet tells (packets are read, not decoded). 0 when unknown.
std::int64_t ScannedDurationUs(AVFormatContext* ctx, const ReadLimit& interrupt)
{
    PacketPtr pkt = Engine::Details::MakePacket();
    constexpr AVRational kMicro{1, AV_TIME_BASE};
    // AV_NOPTS_VALUE is the smallest 64-bit integer, so the first real end time replaces it in the
    // max below.
    std::int64_t endUs = AV_NOPTS_VALUE;
    while (!interrupt.Stop() && av_read_frame(ctx, pkt.get()) >= 0) {
        const AVStream* st = ctx->streams[pkt->stream_index];
        // Takes the later of the two timestamps, or whichever one is present. A packet with
        // neither is passed over.
        const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE && (pkt->dts == AV_NOPTS_VALUE || pkt->pts > pkt->dts) ? pkt->pts : pkt->dts;
        if (ts != AV_NOPTS_VALUE)
            endUs = std::max(endUs, av_rescale_q(ts + std::max<std::int64_t>(pkt->duration, 0), st->time_base, kMicro));
        av_packet_unref(pkt.get());
    }
    // An interrupted scan has seen only part of the file and would report too short a length, so
    // it counts as unknown.
    if (interrupt.Stop() || endUs == AV_NOPTS_VALUE)
        return 0;
    const std::int64_t start = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    // Timestamps need not begin at 0: with a start of 1.4 s and a last packet ending at 61.4 s the
    // source lasts 60 s.
    return std::max<std::int64_t>(endUs - start, 0);
}

// Reads the information of an opened source; the input stays open in the result when asked.
ProbeResult Probe(Engine::Details::InputRequest request, const std::string& nameHint, const ProbeOptions& options)
{
    // The limit shares one object with the context because the context's interrupt callback comes
    // from it; when the input is kept, both live on together.
    auto input = std::make_shared<ProbedInput>();
    ReadLimit& interrupt = input->limit;
    // Armed once, so opening, the duration scan and the preview share a single timeout.
    interrupt.Arm(options.timeout, options.abort);
    request.interrupt = interrupt.Callback();
    request.keepStillPicture = options.decodePreview;  // a picture is decoded once, for both
    request.largestPictureSide = kMaxFrameSide;
    Engine::Details::OpenedInput opened = Engine::Details::OpenLocalInput(request);
    // Tested before the general failure, or a read that was cut short would be reported as a file
    // that cannot be opened.
    if (opened.interrupted || (!opened.Ok() && interrupt.Stop()))
        return InterruptedFailure(interrupt);
    if (!opened.Ok())
        return Failure(opened.damaged ? DataItemStatusDamaged : DataItemStatusCannotOpen, opened.code, opened.description);
    // Incomplete stream information is not fatal: whatever libavformat found is described below.
    if (opened.streamInfoError < 0)
        LOG(WARNING) << "Incomplete stream information for " << nameHint << ": " << AvErrorText(opened.streamInfoError);
    input->ctx = std::move(opened.ctx);
    AVFormatContext* ctx = input->ctx.get();
    const std::int64_t fileSize = opened.bytes;

    ProbeResult result;
    MediaInfo& info = result.info;
    info.containerName = ctx->iformat->name ? ctx->iformat->name : "";
    info.containerId = Conf::ContainerIdOfInput(ctx->iformat, ExtensionOf(nameHint));
    info.containerLongName = ctx->iformat->long_name ? ctx->iformat->long_name : info.containerName;
    info.fileSize = fileSize;

    bool hasPicture = false;
    bool hasAudio = false;
    std::int64_t streamDuration = 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        const AVMediaType type = st->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && !IsAttachedPicture(st)) {
            MediaStreamDetails s = DescribeStream(st, MediaStreamKind::Video);
            // One video stream without a size fails the whole source, even if its other streams
            // are usable.
            if (s.video.width == 0 || s.video.height == 0)
                return Failure(DataItemStatusDamaged, Proc::STREAM_INFO_NOT_FOUND, "a video stream has no frame size");
            if (s.video.width > kMaxFrameSide || s.video.height > kMaxFrameSide)
                return Failure(DataItemStatusCannotOpen, Proc::UNSUPPORTED_RESOLUTION,
                               "frame size " + std::to_string(s.video.width) + "x" + std::to_string(s.video.height) + " is too large");
            info.streams.push_back(std::move(s));
            hasPicture = true;
        } else if (type == AVMEDIA_TYPE_AUDIO) {
            info.streams.push_back(DescribeStream(st, MediaStreamKind::Audio));
            hasAudio = true;
        } else if (type == AVMEDIA_TYPE_SUBTITLE) {
            info.streams.push_back(DescribeStream(st, MediaStreamKind::Subtitle));
        } else {
            continue;
        }
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            streamDuration = std::max(streamDuration, av_rescale_q(st->duration, st->time_base, AVRational{1, AV_TIME_BASE}));
    }
    // Streams are told apart by id; containers without their own ids get the positions.
    std::set<std::uint32_t> ids;
    // Two streams that both carry id 0 leave one entry in the set, fewer than there are streams.
    // All ids are then replaced by source indexes, as changing only the duplicates could clash
    // with an id already in use.
    for (const auto& st : info.streams)
        ids.insert(st.streamId);
    if (ids.size() != info.streams.size())
        for (auto& st : info.streams)
            st.streamId = st.sourceIndex;
    if (!hasPicture && !hasAudio)
        return Failure(DataItemStatusCannotOpen, Proc::NO_ELIGIBLE_STREAMS, "the source has no video or audio stream");

    // An image demuxer also reads sources with more in them, so exactly one listed stream, the
    // picture, is required.
    info.isStillImage = IsImageDemuxer(ctx->iformat) && hasPicture && !hasAudio && info.streams.size() == 1;
    // The container's duration goes first, then the longest stream's; 0 means that neither is
    // known. A still picture keeps the default.
    if (!info.isStillImage)
        info.durationUs = ctx->duration != AV_NOPTS_VALUE && ctx->duration > 0 ? ctx->duration : streamDuration;
    info.bitrate = ctx->bit_rate > 0 ? ctx->bit_rate : 0;
    // Limited to files whose length was merely derived from a bitrate, since the scan reads the
    // file to its end.
    if (!info.isStillImage && ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE && fileSize > 0
        && fileSize <= kScanLimitBytes) {
        if (const std::int64_t scanned = ScannedDurationUs(ctx, interrupt); scanned > 0) {
            VLOG(1) << nameHint << " lasts " << scanned << " us; its header suggested " << info.durationUs;
            info.durationUs = scanned;
            info.bitrate = 0;  // the header's, which gave the wrong length: from the size below
        }
        // Only an abort ends the probe here. After a timeout the header's estimate stays in use.
        if (interrupt.Aborted())
            return InterruptedFailure(interrupt);
        // Back to the start for the preview.
        if (av_seek_frame(ctx, -1, ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0, AVSEEK_FLAG_BACKWARD) < 0)
            avio_seek(ctx->pb, 0, SEEK_SET);
    }
    // Bytes times 8 over seconds: 5000000 bytes in 200 s give 200000 bit/s. av_rescale keeps the
    // intermediate product from overflowing.
    if (info.bitrate == 0 && info.durationUs > 0 && fileSize > 0)
        info.bitrate = av_rescale(fileSize, 8 * static_cast<std::int64_t>(AV_TIME_BASE), info.durationUs);
    // Containers that do not store a video bitrate: what the other streams leave of the total.
    if (info.bitrate > 0) {
        std::int64_t known = 0;
        std::size_t unknownVideo = 0;
        for (const auto& s : info.streams) {
            known += s.bitrate;
            unknownVideo += (s.kind == MediaStreamKind::Video && s.bitrate == 0) ? 1 : 0;
        }
        // With 5000000 bit/s in total and 192000 for the audio, the video gets 4808000. Two video
        // streams of unknown bitrate stay at 0, as the remainder cannot be divided between them,
        // and the comparison rules out a negative result.
        if (unknownVideo == 1 && info.bitrate > known) {
            for (auto& s : info.streams)
                if (s.kind == MediaStreamKind::Video && s.bitrate == 0)
                    s.bitrate = info.bitrate - known;
        }
    }

    if (options.decodePreview)
        info.preview = MakePreview(ctx, info, interrupt, options.previewMaxSide, info.isStillImage ? opened.stillPicture.get() : nullptr);
    // A timeout during the preview is not an error: the source is still reported as ready, just
    // without a picture.
    if (interrupt.Aborted())
        return InterruptedFailure(interrupt);
    // For a still picture the preview is the proof that it decodes; a video without a preview
    // passes.
    if (options.decodePreview && info.isStillImage && info.preview.IsEmpty())
        return Failure(DataItemStatusDamaged, Proc::STREAM_INFO_NOT_FOUND, "the picture cannot be decoded");

    result.status = DataItemStatusReady;
    // The read position is wherever the steps above left it, so a later user such as
    // MeasureAudioLevel has to seek first. When not kept, the input is released on return.
    if (options.keepInput)
        result.input = std::move(input);
    return result;
}

}  // namespace

ProbeResult ProbeFile(const ioPath& path, const ProbeOptions& options)
{
    Engine::Details::InputRequest request;
    request.files = {path};
    ProbeResult result = Probe(std::move(request), path.utf8string(), options);
    // Adds the path only when the description does not already contain it, so that messages do not
    // name the file twice.
    if (!result.Ok() && result.description.find(path.utf8string()) == std::string::npos)
        result.description += " (" + path.utf8string() + ")";
    return result;
}

// The first part stands for the whole: its name supplies the extension for the container id and
// appears in the log.
ProbeResult ProbeConcatenated(const std::vector<ioPath>& parts, const ProbeOptions& options)
{
    if (parts.empty())
        return Failure(DataItemStatusCannotOpen, Proc::INCORRECT_FILE_PATH, "no parts to read");
    Engine::Details::InputRequest request;
    request.files = parts;
    return Probe(std::move(request), parts.front().utf8string(), options);
}

// There is no path here, so nameHint supplies the extension that helps to identify the container.
ProbeResult ProbeIo(AVIOContext* io, const std::string& nameHint, const ProbeOptions& options)
{
    if (!io)
        return Failure(DataItemStatusCannotOpen, Proc::INCORRECT_FILE_PATH, "no input");
    Engine::Details::InputRequest request;
    request.io = io;
    request.name = nameHint;
    return Probe(std::move(request), nameHint, options);
}

}  // namespace Tavrin::Details
