/*
 * Reads HDR metadata from a frame or a stream, and writes colour and HDR descriptions to an
 * encoder and an output stream. ReadHdrMetadata gathers the values that CarryHdrMetadata later
 * hands on, while CopyHdrSideData does both steps between two streams. SetEncoderColours has to
 * run before CarryHdrMetadata, which decides by the transfer already set on the encoder.
 */
#include "Engine/Details/ColourDescription.h"

#include "Engine/HdrOutput.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine::Details {
namespace {

template <class T>
std::optional<T> SideDataOf(const AVFrame* frame, AVFrameSideDataType frameType, const AVStream* stream, AVPacketSideDataType streamType)
{
    // A frame entry too small to hold T counts as absent, so the stream is still asked.
    if (frame)
        if (const AVFrameSideData* sd = av_frame_get_side_data(frame, frameType); sd && sd->size >= sizeof(T)) {
            T value;
            std::memcpy(&value, sd->data, sizeof(T));
            return value;
        }
    size_t size = 0;
    if (const uint8_t* data = stream ? av_stream_get_side_data(stream, streamType, &size) : nullptr; data && size >= sizeof(T)) {
        T value;
        std::memcpy(&value, data, sizeof(T));
        return value;
    }
    return std::nullopt;
}

template <class T>
void AddStreamSideData(AVStream* out, AVPacketSideDataType type, const T& value)
{
    uint8_t* data = av_stream_new_side_data(out, type, sizeof(T));
    if (!data)
        throw std::bad_alloc();
    std::memcpy(data, &value, sizeof(T));
}

void AddHdrSideData(AVStream* out, const HdrMetadata& metadata)
{
    if (metadata.mastering)
        AddStreamSideData(out, AV_PKT_DATA_MASTERING_DISPLAY_METADATA, *metadata.mastering);
    if (metadata.contentLight)
        AddStreamSideData(out, AV_PKT_DATA_CONTENT_LIGHT_LEVEL, *metadata.contentLight);
}

// Rounds to the nearest whole unit: 0.3127 at 50000 per unit gives 15635. A zero denominator gives
// 0 instead of a division by zero.
long Units(AVRational r, int per)
{
    return r.den ? std::lround(av_q2d(r) * per) : 0;
}

// x265's form: chromaticities in 1/50000, luminance in 1/10000 cd/m², green, blue, red.
std::string MasterDisplayParam(const AVMasteringDisplayMetadata& m)
{
    // FFmpeg keeps the primaries as red, green, blue, which is why the indices below run 1, 2, 0.
    auto xy = [&](int c) {
        return "(" + std::to_string(Units(m.display_primaries[c][0], 50000)) + "," + std::to_string(Units(m.display_primaries[c][1], 50000))
            + ")";
    };
    return "G" + xy(1) + "B" + xy(2) + "R" + xy(0) + "WP(" + std::to_string(Units(m.white_point[0], 50000)) + ","
        + std::to_string(Units(m.white_point[1], 50000)) + ")L(" + std::to_string(Units(m.max_luminance, 10000)) + ","
        + std::to_string(Units(m.min_luminance, 10000)) + ")";
}

void SetX265Params(AVCodecContext* enc, const HdrMetadata& metadata)
{
    AVDictionary* params = nullptr;
    // Setting the option replaces the whole dictionary, so the present entries are read first and
    // the new keys added to them. The copy belongs to this function and is freed on every way out,
    // including the throw in the lambda.
    if (av_opt_get_dict_val(enc->priv_data, "x265-params", 0, &params) < 0)
        return;
    bool changed = false;
    auto set = [&](const char* key, const std::string& value) {
        if (av_dict_get(params, key, nullptr, 0))
            return;  // the job's own value stands
        if (av_dict_set(&params, key, value.c_str(), 0) < 0) {
            av_dict_free(&params);
            throw std::bad_alloc();
        }
        changed = true;
    };
    // The string holds both primaries and luminance, so metadata with just one of them is left out
    // here, though AddHdrSideData still puts it on the stream.
    if (metadata.mastering && metadata.mastering->has_primaries && metadata.mastering->has_luminance)
        set("master-display", MasterDisplayParam(*metadata.mastering));
    if (metadata.contentLight)
        set("max-cll", std::to_string(metadata.contentLight->MaxCLL) + "," + std::to_string(metadata.contentLight->MaxFALL));
    if (changed)
        av_opt_set_dict_val(enc->priv_data, "x265-params", params, 0);
    av_dict_free(&params);
}

}  // namespace

HdrMetadata ReadHdrMetadata(const AVFrame* frame, const AVStream* stream)
{
    HdrMetadata m;
    m.mastering = SideDataOf<AVMasteringDisplayMetadata>(frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA, stream,
                                                          AV_PKT_DATA_MASTERING_DISPLAY_METADATA);
    // With neither flag set the structure describes nothing, and passing it on would announce a
    // display of all zeros.
    if (m.mastering && !m.mastering->has_primaries && !m.mastering->has_luminance)
        m.mastering.reset();
    m.contentLight =
        SideDataOf<AVContentLightMetadata>(frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL, stream, AV_PKT_DATA_CONTENT_LIGHT_LEVEL);
    return m;
}

void SetEncoderColours(AVCodecContext* enc, const AVFrame* frame)
{
    enc->color_primaries = frame->color_primaries;
    enc->color_trc = frame->color_trc;
    enc->chroma_sample_location = frame->chroma_location;
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(enc->pix_fmt);
    // Needs enc->pix_fmt to be set already. For RGB, palette or unknown formats the encoder's
    // matrix and range stay untouched.
    if (d && !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL))) {
        enc->colorspace = frame->colorspace;
        enc->color_range = frame->color_range;
    }
}

void CarryHdrMetadata(AVCodecContext* enc, AVStream* out, const HdrMetadata& metadata)
{
    // An HDR source converted to an SDR transfer must not carry its old mastering data, so nothing
    // is written then.
    if (!IsHdrTransfer(enc->color_trc))
        return;
    if (std::strcmp(enc->codec->name, "libx265") == 0)
        SetX265Params(enc, metadata);
    AddHdrSideData(out, metadata);
}

// There is no decoded frame in a copy, so the stream's side data is the only place read, and no
// transfer is checked.
void CopyHdrSideData(const AVStream* in, AVStream* out) { AddHdrSideData(out, ReadHdrMetadata(nullptr, in)); }

}  // namespace Tavrin::Engine::Details
