#include "Engine/Details/Encoders.h"

#include "Conf/CodecSelection.h"
#include "Engine/Details/EncoderTuning.h"
#include "Engine/EngineException.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

namespace Tavrin::Engine::Details {

const AVCodec* FindEncoder(const std::string& name, Muxer& muxer)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || !av_codec_is_encoder(codec))
        ENGINE_FAIL(Proc::ENCODER_NOT_EXISTS, "no encoder \"" + name + "\"");
    // A job names its encoder; the codec rules may have switched it off since.
    if (!Conf::IsEncoderAllowed(codec))
        ENGINE_FAIL(Proc::ENCODER_NOT_EXISTS, "the encoder \"" + name + "\" is switched off");
    if (!muxer.Takes(codec->id))
        ENGINE_FAIL(Proc::UNSUPPORTED_CODEC_BY_FORMAT,
                    std::string("the container ") + muxer.Format()->name + " does not take " + codec->name);
    return codec;
}

void SetQuality(AVCodecContext* enc, int64_t bitrate, double quality)
{
    if (bitrate > 0)
        enc->bit_rate = bitrate;
    if (quality >= 0) {
        if (!bitrate)
            enc->bit_rate = 0;
        if (av_opt_find(enc->priv_data, "crf", nullptr, 0, 0)) {
            av_opt_set_double(enc->priv_data, "crf", quality, 0);
        } else {
            enc->flags |= AV_CODEC_FLAG_QSCALE;
            enc->global_quality = static_cast<int>(std::lround(FF_QP2LAMBDA * quality));
        }
    }
}

namespace {

// x264 keeps about two frames per frame thread plus its look-ahead queue. Left
// alone (1.5 threads per core, 40 frames of look-ahead for "medium") that is ~780 MB at 1080p
// on 8 cores. Above 720p we keep 6 frame threads (they saturate 8 cores) and 8 look-ahead
// frames, and the decoder in front of them gets 2 threads (decoding is not the bottleneck).
// Behind effects that filter every pixel (one graph on the pipeline's thread, slower than
// decoding), a second decoder thread only holds its frames: one thread, ~10 MB less at 1080p.
constexpr int kLargeFramePixels = 1280 * 720;
constexpr int kLargeFrameEncoderThreads = 6;
constexpr int kLargeFrameLookahead = 8;
constexpr int kLargeFrameDecoderThreads = 2;
constexpr int kBehindEffectsDecoderThreads = 1;

bool FiltersEveryPixel(const VideoStep& step)
{
    return std::holds_alternative<ColorAdjustStep>(step) || std::holds_alternative<SharpenStep>(step)
        || std::holds_alternative<VignetteStep>(step) || std::holds_alternative<DenoiseStep>(step)
        || std::holds_alternative<ColorLookStep>(step) || std::holds_alternative<FishEyeStep>(step)
        || std::holds_alternative<RetroStep>(step) || std::holds_alternative<DeinterlaceStep>(step);
}

bool IsMemoryHungry(const char* encoderName)
{
    return encoderName && std::strcmp(encoderName, "libx264") == 0;
}

}  // namespace

void LimitEncoderMemory(AVCodecContext* enc, const AVCodec* codec)
{
    if (!IsMemoryHungry(codec->name) || enc->width * enc->height <= kLargeFramePixels || enc->thread_count != 0)
        return;
    enc->thread_count = std::min(av_cpu_count(), kLargeFrameEncoderThreads);
    int64_t lookahead = -1;
    if (av_opt_get_int(enc->priv_data, "rc-lookahead", 0, &lookahead) >= 0
        && (lookahead < 0 || lookahead > kLargeFrameLookahead))
        av_opt_set_int(enc->priv_data, "rc-lookahead", kLargeFrameLookahead, 0);
}

int VideoDecoderThreads(const AVCodecParameters* source, const JobInput& input, const VideoEncoding& video)
{
    if (video.threads != 0 || !IsMemoryHungry(video.encoder.c_str()))
        return 0;
    int64_t pixels = int64_t{source->width} * source->height;
    if (video.width > 0 && video.height > 0)
        pixels = std::min<int64_t>(pixels, int64_t{video.width} * video.height);
    for (const VideoStep& step : input.filters.video) {
        if (const auto* crop = std::get_if<CropStep>(&step); crop && crop->width && crop->height)
            pixels = std::min<int64_t>(pixels, int64_t{crop->width} * crop->height);
        if (const auto* resize = std::get_if<ResizeStep>(&step); resize && resize->mode != ResizeMode::KeepSource)
            pixels = std::min<int64_t>(pixels, int64_t{resize->width} * resize->height);
    }
    if (pixels <= kLargeFramePixels)
        return 0;
    if (std::any_of(input.filters.video.begin(), input.filters.video.end(), FiltersEveryPixel))
        return kBehindEffectsDecoderThreads;
    return kLargeFrameDecoderThreads;
}

void CheckFrameSize(const AVCodec* codec, int width, int height)
{
    struct Minimum {
        const char* encoder;
        int width, height;
    };
    // What libx265 refuses with "Image size is too small"; the others take 2x2 (4:2:0) or 1x1.
    static constexpr Minimum kMinimums[] = {{"libx265", 16, 16}};
    int minWidth = 1, minHeight = 1;
    for (const Minimum& m : kMinimums)
        if (std::strcmp(codec->name, m.encoder) == 0) {
            minWidth = m.width;
            minHeight = m.height;
        }
    if (width < minWidth || height < minHeight)
        ENGINE_FAIL(Proc::SOURCE_FRAME_TOO_SMALL, "the source frame is too small: " + std::to_string(width) + "x" + std::to_string(height)
                                                      + ", the " + codec->name + " encoder takes at least " + std::to_string(minWidth)
                                                      + "x" + std::to_string(minHeight));
}

void FitEncoderTimeBase(AVCodecContext* enc, const AVCodec* codec)
{
    if (codec->id != AV_CODEC_ID_MPEG4)
        return;
    constexpr int kMaxTerm = (1 << 16) - 1;
    for (AVRational* r : {&enc->framerate, &enc->time_base})
        if (r->num > 0 && r->den > 0 && (r->num > kMaxTerm || r->den > kMaxTerm))
            av_reduce(&r->num, &r->den, r->num, r->den, kMaxTerm);
}

void ApplyEncoderOptions(AVCodecContext* enc, const std::map<std::string, std::string>& options)
{
    for (const auto& [name, value] : options) {
        const int err = av_opt_set(enc, name.c_str(), value.c_str(), AV_OPT_SEARCH_CHILDREN);
        if (err < 0)
            ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, std::string("the ") + enc->codec->name + " encoder does not take the option "
                                                            + name + "=" + value + ": " + AvErrorText(err));
    }
}

void QuietEncoderConsole(AVCodecContext* enc, const AVCodec* codec)
{
    if (std::strcmp(codec->name, "libx265") != 0)
        return;
    SetX265ParamUnlessSet(enc, "log-level", "error");
}

void OpenEncoder(AVCodecContext* enc, const AVCodec* codec, AVStream* st, Muxer& muxer)
{
    if (muxer.Format()->flags & AVFMT_GLOBALHEADER)
        enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int err = avcodec_open2(enc, codec, nullptr);
    if (err < 0)
        ENGINE_FAIL(err == AVERROR(ENOMEM) ? Proc::MEMORY_ENCODER_NOT_ENOUGH : Proc::INVALID_FRAME_PARAMETERS,
                    std::string("the ") + codec->name + " encoder does not take these settings: " + AvErrorText(err));
    err = avcodec_parameters_from_context(st->codecpar, enc);
    if (err < 0)
        throw std::bad_alloc();
    st->time_base = enc->time_base;
}

void EncodedTrack::Send(AVFrame* frame, Muxer& muxer)
{
    // The MPEG-family encoders take a fixed quality from each picture, not from the context.
    if (frame && enc->codec_type == AVMEDIA_TYPE_VIDEO && (enc->flags & AV_CODEC_FLAG_QSCALE))
        frame->quality = enc->global_quality;
    int err = avcodec_send_frame(enc.get(), frame);
    if (err < 0 && err != AVERROR_EOF)
        ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, std::string("encoding failed: ") + AvErrorText(err));
    while ((err = avcodec_receive_packet(enc.get(), packet.get())) >= 0) {
        packet->stream_index = stream->index;
        // No picture is decoded after it is shown. libx265 has handed out a picture of a
        // still with a decoding time it never set, which the muxer refuses; at its showing
        // time the picture is whole and in order.
        if (packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && packet->dts > packet->pts)
            packet->dts = packet->pts;
        muxer.Write(packet.get(), enc->time_base);
    }
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
        ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, std::string("encoding failed: ") + AvErrorText(err));
}

}  // namespace Tavrin::Engine::Details
