#pragma once
// The engine's variable-bitrate scale and what it means to each encoder.
//
// IFormatCodec::TAG_QUALITY holds a value of the engine's scale, 0 (best) .. 31 (worst), except
// for Vorbis, whose stored value is 31 minus it (31 best). The quality editors convert their
// 1 .. 100 scale to the engine's; the runner turns a stored value into the encoder's own
// quality with ToEncoderQuality.
#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::ClientAPI {

inline constexpr std::int64_t VBR_QUALITY_BEST = 0;
inline constexpr std::int64_t VBR_QUALITY_WORST = 31;

// Whether the codec stores its quality on the inverted scale (Vorbis).
bool IsVbrScaleInverted(const std::string& codecId);
// The value to store in TAG_QUALITY for an engine-scale value (31 - v for Vorbis), clamped to 0 .. 31.
std::int64_t ToStoredVbrQuality(std::int64_t engineQuality, const std::string& codecId);
// The engine-scale value (0 best) of a stored TAG_QUALITY, clamped to 0 .. 31.
std::int64_t FromStoredVbrQuality(std::int64_t storedQuality, const std::string& codecId);

struct EncoderQuality {
    enum class Kind {
        Crf,     // the encoder's constant-rate factor (x264, x265, libvpx)
        QScale,  // AVCodecContext global_quality / FF_QP2LAMBDA with AV_CODEC_FLAG_QSCALE
    };
    Kind kind = Kind::QScale;
    double value = 0;
};

// The encoder's own quality for a stored TAG_QUALITY of the codec:
// h264 CRF 10..40, hevc CRF 12..42, vp8 CRF 4..63, vp9 CRF 0..63; qscale 1..31 for the MPEG
// family, H.263, FLV1, WMV and MJPEG; LAME's -q:a 0..9 for mp3, -q:a 0..10 for Vorbis and the
// 100..0 quality of libwebp. Empty for a codec without a quality mode (the runner then aims at
// EstimateVbrBitrate).
std::optional<EncoderQuality> ToEncoderQuality(const std::string& codecId, std::int64_t storedQuality);

}  // namespace Tavrin::ClientAPI
