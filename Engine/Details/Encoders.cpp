#include "Engine/Details/Encoders.h"

#include "Engine/EngineException.h"

#include <cmath>

extern "C" {
#include <libavutil/opt.h>
}

namespace Tavrin::Engine::Details {

const AVCodec* FindEncoder(const std::string& name, Muxer& muxer)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec || !av_codec_is_encoder(codec))
        ENGINE_FAIL(Proc::ENCODER_NOT_EXISTS, "no encoder \"" + name + "\"");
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
    int err = avcodec_send_frame(enc.get(), frame);
    if (err < 0 && err != AVERROR_EOF)
        ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, std::string("encoding failed: ") + AvErrorText(err));
    while ((err = avcodec_receive_packet(enc.get(), packet.get())) >= 0) {
        packet->stream_index = stream->index;
        muxer.Write(packet.get(), enc->time_base);
    }
    if (err != AVERROR(EAGAIN) && err != AVERROR_EOF)
        ENGINE_FAIL(Proc::TRANSCODING_EXCEPTION, std::string("encoding failed: ") + AvErrorText(err));
}

}  // namespace Tavrin::Engine::Details
