/*
 * Converts qualities between the stored scale, the engine's scale and each encoder's own.
 * ToEncoderQuality first brings a stored value to the engine's scale, turns it into a fraction
 * from best to worst and spreads that over the codec's range. Out-of-range input is clamped rather
 * than refused.
 */
#include "ClientAPI/VbrScale.h"

#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"

#include <algorithm>
#include <set>

namespace Tavrin::ClientAPI {

namespace {

using Audio = Conf::IFormatCodecAudio;
using Video = Conf::IFormatCodecVideo;

std::int64_t Clamp(std::int64_t v)
{
    return std::clamp(v, VBR_QUALITY_BEST, VBR_QUALITY_WORST);
}

// 0 at the best end of the scale, 1 at the worst.
double Fraction(std::int64_t engineQuality)
{
    // Dividing by the worst value alone works only because the best is 0.
    return static_cast<double>(Clamp(engineQuality)) / static_cast<double>(VBR_QUALITY_WORST);
}

}  // namespace

bool IsVbrScaleInverted(const std::string& codecId)
{
    return codecId == Audio::CODEC_ID_VORBIS;
}

std::int64_t ToStoredVbrQuality(std::int64_t engineQuality, const std::string& codecId)
{
    // Clamping comes before the inversion, so the result stays within 0 to 31: for Vorbis, 40
    // becomes 31 and is stored as 0.
    const std::int64_t v = Clamp(engineQuality);
    return IsVbrScaleInverted(codecId) ? VBR_QUALITY_WORST - v : v;
}

std::int64_t FromStoredVbrQuality(std::int64_t storedQuality, const std::string& codecId)
{
    // The inversion is its own inverse.
    return ToStoredVbrQuality(storedQuality, codecId);
}

std::optional<EncoderQuality> ToEncoderQuality(const std::string& codecId, std::int64_t storedQuality)
{
    static const std::set<std::string> QSCALE_VIDEO = {
        Video::CODEC_ID_MPEG1VIDEO, Video::CODEC_ID_MPEG2VIDEO, Video::CODEC_ID_MPEG4, Video::CODEC_ID_FLV1,
        Video::CODEC_ID_MJPEG,      "h263",                     "h263p",              "msmpeg4v2",
        "msmpeg4v3",                "wmv1",                     "wmv2"};
    // H.264 with a stored 13 gives t = 13 / 31, about 0.42, and so a CRF of about 22.6.
    const double t = Fraction(FromStoredVbrQuality(storedQuality, codecId));
    using K = EncoderQuality::Kind;
    if (codecId == Video::CODEC_ID_H264)
        return EncoderQuality{K::Crf, 10 + 30 * t};
    if (codecId == Video::CODEC_ID_H265)
        return EncoderQuality{K::Crf, 12 + 30 * t};
    if (codecId == Video::CODEC_ID_VP8)
        return EncoderQuality{K::Crf, 4 + 59 * t};
    if (codecId == Video::CODEC_ID_VP9)
        return EncoderQuality{K::Crf, 63 * t};
    if (QSCALE_VIDEO.count(codecId))
        return EncoderQuality{K::QScale, 1 + 30 * t};
    // This encoder scale rises with quality, so the fraction is reversed: t = 0 gives 100.
    if (codecId == Video::CODEC_ID_WEBP)
        return EncoderQuality{K::QScale, 100 * (1 - t)};
    if (codecId == Audio::CODEC_ID_MP3)
        return EncoderQuality{K::QScale, 9 * t};
    if (codecId == Audio::CODEC_ID_VORBIS)
        return EncoderQuality{K::QScale, 10 * (1 - t)};
    return std::nullopt;
}

}  // namespace Tavrin::ClientAPI
