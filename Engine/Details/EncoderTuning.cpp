/*
 * Adjusts an encoder context in place, writing rate-control fields directly and encoder-private
 * settings through libav's options. Whatever goes to libx265 passes through one helper, which
 * merges a key into the parameter dictionary already on the encoder. Nothing is kept between
 * calls.
 */
#include "Engine/Details/EncoderTuning.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace Tavrin::Engine::Details {
namespace {

constexpr int64_t kMpegMainLevelBuffer = 1835008;  // bits: MPEG-2 main level's VBV, a DVD's

bool Is(const AVCodec* codec, const char* name) { return std::strcmp(codec->name, name) == 0; }

}  // namespace

void SetX265ParamUnlessSet(AVCodecContext* enc, const char* key, const std::string& value, std::initializer_list<const char*> standIns)
{
    AVDictionary* params = nullptr;
    // An encoder without this option fails here with params still null, so there is nothing to
    // free.
    if (av_opt_get_dict_val(enc->priv_data, "x265-params", 0, &params) < 0)
        return;
    const bool set = av_dict_get(params, key, nullptr, 0)
        || std::any_of(standIns.begin(), standIns.end(), [&](const char* k) { return av_dict_get(params, k, nullptr, 0); });
    if (!set && av_dict_set(&params, key, value.c_str(), 0) >= 0)
        av_opt_set_dict_val(enc->priv_data, "x265-params", params, 0);
    // The getter returned a copy and the setter stores its own, so this one is freed either way.
    av_dict_free(&params);
}

void TuneForStillPicture(AVCodecContext* enc, const AVCodec* codec)
{
    if (Is(codec, "libx265"))
        SetX265ParamUnlessSet(enc, "bframes", "0");
}

void SetConstantBitrate(AVCodecContext* enc, const AVCodec* codec)
{
    const int64_t rate = enc->bit_rate;
    if (rate <= 0)
        return;
    const bool mpeg12 = codec->id == AV_CODEC_ID_MPEG1VIDEO || codec->id == AV_CODEC_ID_MPEG2VIDEO;
    enc->rc_max_rate = rate;
    // At 8000000 bit/s MPEG-2 gets 1835008 bits, others 8000000; the cap at INT32_MAX keeps the
    // 64-bit rate from overflowing the int field.
    enc->rc_buffer_size = static_cast<int>(std::min<int64_t>(mpeg12 ? std::min(rate, kMpegMainLevelBuffer) : rate, INT32_MAX));
    // These fill a picture that comes out short; the other libavcodec encoders cannot.
    if (mpeg12 || codec->id == AV_CODEC_ID_MPEG4 || Is(codec, "libvpx") || Is(codec, "libvpx-vp9"))
        enc->rc_min_rate = rate;
    if (Is(codec, "libx264"))
        av_opt_set(enc->priv_data, "nal-hrd", "cbr", 0);
    if (Is(codec, "libx265"))
        SetX265ParamUnlessSet(enc, "strict-cbr", "1");
}

}  // namespace Tavrin::Engine::Details
