#include "ClientAPI/MeasuredRate.h"

#include "ClientAPI/VbrScale.h"
#include "Conf/IFormatCodecVideo.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace Tavrin::ClientAPI {

namespace MeasuredRateDetails {

using VT = Core::Property::ValueType;
using Video = Conf::IFormatCodecVideo;
using Codec = Conf::IFormatCodec;

// The frame the figures below were measured at; a larger frame takes fewer bits per pixel.
constexpr double REFERENCE_PIXELS = 640.0 * 360.0;

struct Measured {
    double bitsPerPixel;        // per pixel and picture at the reference frame and quality
    std::int64_t quality;       // engine-scale quality of the measure; below 0: the codec takes none
    double resolutionExponent;  // bits per pixel scale by (pixels / reference) to minus this
    bool crf;                   // the rate doubles every 6 steps better; else it follows 1 / qscale
    double ceiling = 0;         // bit/s the encoder keeps to when given no bitrate; 0: none
};

const Measured* Find(const std::string& codec)
{
    // 640x360 clips, and 320x240 ones for the exponents; the presets' qualities.
    static const std::map<std::string, Measured> TABLE = {
        {Video::CODEC_ID_H264, {0.10, 16, 0.1, true}},
        {Video::CODEC_ID_H265, {0.088, 16, 0.1, true}},
        // libvpx keeps a quality without a bitrate under its default target of 256 kbit/s.
        {Video::CODEC_ID_VP8, {0.10, 8, 0.1, true, 260000}},
        {Video::CODEC_ID_VP9, {0.168, 14, 0.1, true}},
        {Video::CODEC_ID_MPEG4, {0.27, 5, 0.2, false}},
        {Video::CODEC_ID_FLV1, {0.20, 8, 0.2, false}},
        // A GIF pixel in its 256 colours, LZW-packed: 0.87 bits, 1.1 to 1.4 on smaller frames.
        {Video::CODEC_ID_GIF, {0.87, -1, 0.3, false}},
        {Video::CODEC_ID_PRORES, {2.68, -1, 0.06, false}},
    };
    const auto it = TABLE.find(codec);
    return it == TABLE.end() ? nullptr : &it->second;
}

std::string TextOf(const Core::Property& p, const std::string& key)
{
    const Core::Property* c = p.FindChild(key);
    return c && c->GetValueType() == VT::String ? c->GetString() : std::string();
}

bool HasQuality(const Core::Property& codec)
{
    const Core::Property* q = codec.FindChild(Codec::TAG_QUALITY);
    return TextOf(codec, Codec::TAG_BITRATE_MODE) == Codec::TAG_BITRATE_MODE_VBR && q && q->GetValueType() == VT::Int64;
}

double QualityFactor(const Measured& m, const std::string& codec, std::int64_t stored)
{
    const std::int64_t q = FromStoredVbrQuality(stored, codec);
    if (m.crf)
        return std::pow(2.0, static_cast<double>(m.quality - q) / 6.0);
    const auto at = ToEncoderQuality(codec, q);
    const auto measured = ToEncoderQuality(codec, m.quality);
    return at && measured && at->value > 0 ? measured->value / at->value : 1.0;
}

// The measure the settings are sized by; nullptr when they follow a bitrate.
const Measured* MeasureOf(const Core::Property& codec, const std::string& id)
{
    const Measured* m = Find(id);
    return m && (m->quality < 0 || HasQuality(codec)) ? m : nullptr;
}

}  // namespace MeasuredRateDetails

namespace D = MeasuredRateDetails;

bool HasMeasuredRate(const Core::Property& videoCodec)
{
    return D::MeasureOf(videoCodec, D::TextOf(videoCodec, D::Codec::TAG_CODEC_ID)) != nullptr;
}

std::optional<double> MeasuredVideoRate(const Core::Property& videoCodec, const OutputFrame& frame)
{
    const std::string id = D::TextOf(videoCodec, D::Codec::TAG_CODEC_ID);
    const D::Measured* found = D::MeasureOf(videoCodec, id);
    if (!found)
        return std::nullopt;
    const D::Measured& m = *found;
    const double pixels = static_cast<double>(frame.width) * frame.height;
    if (pixels <= 0 || frame.frameRate <= 0)
        return std::nullopt;
    double bpp = m.bitsPerPixel * std::pow(pixels / D::REFERENCE_PIXELS, -m.resolutionExponent);
    if (m.quality >= 0)
        bpp *= D::QualityFactor(m, id, videoCodec.FindChild(D::Codec::TAG_QUALITY)->GetInt64());
    const double rate = bpp * pixels * frame.frameRate;
    return m.ceiling > 0 ? std::min(rate, m.ceiling) : rate;
}

}  // namespace Tavrin::ClientAPI
