/*
 * Holds the codec tables and the bitrate arithmetic behind the quality levels, as free functions
 * without state of their own. Presets and items are only queried here, and the tables are built on
 * first use and then shared by reference.
 */
#include "src/Applications/Ostrane/QualityEditor/QualityRules.h"

#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ModelItemWithStreams.h"

#include <algorithm>
#include <cmath>

namespace Tavrin::Converter::QualityRules {

const std::set<std::string>& AudioVbrCodecs()
{
    static const std::set<std::string> codecs{Conf::IFormatCodecAudio::CODEC_ID_MP3, Conf::IFormatCodecAudio::CODEC_ID_WMAV2,
                                              Conf::IFormatCodecAudio::CODEC_ID_VORBIS};
    return codecs;
}

const std::set<std::string>& LosslessAudioCodecs()
{
    static const std::set<std::string> codecs{Conf::IFormatCodecAudio::CODEC_ID_ALAC, Conf::IFormatCodecAudio::CODEC_ID_PCM_S16LE,
                                              Conf::IFormatCodecAudio::CODEC_ID_PCM_S16BE, Conf::IFormatCodecAudio::CODEC_ID_FLAC};
    return codecs;
}

const std::map<std::string, int>& VideoVbrCodecs()
{
    // The numbers passed in are on the 0 to 31 core scale, where lower is better, and are stored
    // on the 1 to 100 editor scale: 18 becomes 43, 4 becomes 87, 8 becomes 74 and 12 becomes 62.
    static const std::map<std::string, int> codecs{
        {Conf::IFormatCodecVideo::CODEC_ID_H264, FromCoreVBRQuality(18)},
        {Conf::IFormatCodecVideo::CODEC_ID_VP8, FromCoreVBRQuality(4)},
        {Conf::IFormatCodecVideo::CODEC_ID_FLV1, FromCoreVBRQuality(8)},
        {Conf::IFormatCodecVideo::CODEC_ID_MPEG4, FromCoreVBRQuality(12)},
        {Conf::IFormatCodecVideo::CODEC_ID_MPEG1VIDEO, FromCoreVBRQuality(12)},
        {Conf::IFormatCodecVideo::CODEC_ID_MPEG2VIDEO, FromCoreVBRQuality(12)},
    };
    return codecs;
}

std::string CodecIdOf(const TrimmedPreset& preset)
{
    const Core::Property settings = preset.GetMainStreamEncoderSettings();
    const auto* id = settings.FindChild(Conf::IFormatCodec::TAG_CODEC_ID);
    // The type is checked before GetString, so a setting that is absent or not a string yields an
    // empty id.
    return id && id->GetValueType() == Core::Property::ValueType::String ? id->GetString() : std::string();
}

BitrateType BitrateTypeOf(const TrimmedPreset& preset)
{
    // Any mode other than VBR counts as constant.
    return preset.GetBitrateMode() == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR ? VBR : CBR;
}

std::pair<std::uint64_t, std::uint64_t> Estimate(DataItem& item, const TrimmedPreset& preset, bool mainOnly)
{
    const auto model = item.GetModelItemWithStreams();
    if (!model)
        return {0, 0};
    const auto [first, second] = model->EstimateBitrate(preset, mainOnly, item.IsTranscodingFeaturesEstimated());
    // A negative estimate is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned number.
    return {static_cast<std::uint64_t>(std::max<std::int64_t>(first, 0)),
            static_cast<std::uint64_t>(std::max<std::int64_t>(second, 0))};
}

std::uint64_t SizeOf(std::int64_t durationUs, std::uint64_t bitrate)
{
    // Microseconds become seconds and the factor 0.125 turns bits into bytes: 10000000 at 128000
    // bit/s gives 160000. The duration must not be negative, as the result is unsigned.
    return static_cast<std::uint64_t>(std::trunc(static_cast<double>(durationUs) / 1000000.0 * static_cast<double>(bitrate) * 0.125));
}

Quality CbrLevel(std::uint64_t current, std::uint64_t defaultBitrate)
{
    // Upper bounds are inclusive. With a default of 128000, 32000 is Low, 64000 Normal, 128000
    // Good and 256000 High, and anything above is Best. A default of 0 passes no comparison and
    // also ends at Best.
    const double r = static_cast<double>(current) / static_cast<double>(defaultBitrate);
    if (r <= 0.25)
        return Low;
    if (r <= 0.5)
        return Normal;
    if (r <= 1.0)
        return Good;
    if (r <= 2.0)
        return High;
    return Best;
}

}  // namespace Tavrin::Converter::QualityRules
