#include "src/Applications/Ostrane/QualityEditor/ItemQuality.h"

#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/PresetKinds.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/ModelItemWithStreams.h"
#include "Transcoder/TranscodingFeatures.h"
#include "Transcoder/TrimmedPreset.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <set>

namespace Tavrin::Converter {

namespace {

enum class EditorKind { Video, Image, Audio };

EditorKind KindOf(const DataItem& item)
{
    const auto preset = item.GetPreset();
    if (!preset)
        return EditorKind::Video;
    if (Conf::Utils::IsImagePreset(*preset) && Conf::Utils::IsModyfiableImagePreset(*preset))
        return EditorKind::Image;
    return Conf::Utils::IsAudioPreset(*preset) ? EditorKind::Audio : EditorKind::Video;
}

std::string CodecIdOf(const TrimmedPreset& preset)
{
    const Core::Property settings = preset.GetMainStreamEncoderSettings();
    const auto* id = settings.FindChild(Conf::IFormatCodec::TAG_CODEC_ID);
    return id && id->GetValueType() == Core::Property::ValueType::String ? id->GetString() : std::string();
}

// The default VBR quality of the video codecs that offer VBR, on the editors' scale.
const std::map<std::string, int>& VideoVbrCodecs()
{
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

Quality ImageQuality(const DataItem& item)
{
    const TrimmedPreset preset = item.GetTrimmedPreset();
    const bool editable = !item.GetVideoStreamsInfo().empty() && preset.HasVideo() &&
                          Conf::IsImageContainer(preset.GetFormatId());
    int quality = 80;
    if (editable && preset.IsCustomBitrate())
        quality = preset.GetVBRQuality().value_or(80);
    return GetVBRQualityLevel(quality);
}

// The audio and the video editor: the current bitrate against the one the preset would
// get by itself, or the VBR quality when the output is VBR.
Quality BitrateQuality(DataItem& item, EditorKind kind)
{
    const TrimmedPreset preset = item.GetTrimmedPreset();
    const bool audio = kind == EditorKind::Audio;
    const bool hasVideo = !item.GetVideoStreamsInfo().empty() && preset.HasVideo();
    const bool hasAudio = !item.GetAudioStreamsInfo().empty() && preset.HasAudio();
    const bool hasStreams = audio ? hasAudio : (hasVideo || hasAudio);
    if (item.GetDestinationDuration(true) == 0)
        return Undefined;

    std::string codec = CodecIdOf(preset);
    if (audio && codec == Conf::IFormatCodec::CODEC_ID_AUTO && hasAudio) {
        // The source's codec, as the editor settles an automatic codec.
        const auto streams = item.GetAudioStreamsInfo();
        const auto selected = static_cast<std::size_t>(std::max(0, item.GetSelectedAudioStream()));
        codec = streams[std::min(selected, streams.size() - 1)].codecId;
    }
    const std::string format = preset.GetFormatId();
    bool editable = preset.HasBitrateMode();
    if (audio)
        editable = editable && !LosslessAudioCodecs().count(codec);
    else if (format == Conf::IFormatFile::FORMAT_GIF || Conf::IsImageContainer(format))
        editable = false;

    const auto model = item.GetModelItemWithStreams();
    if (!model)
        return Undefined;
    const bool estimated = item.IsTranscodingFeaturesEstimated();
    TrimmedPreset automatic = preset;
    automatic.SetAutoBitrate();
    auto defaultBitrate = static_cast<std::uint64_t>(std::max<std::int64_t>(0, model->EstimateBitrate(automatic, true, estimated).second));
    const auto current = static_cast<std::uint64_t>(std::max<std::int64_t>(0, model->EstimateBitrate(preset, true, estimated).second));

    BitrateType type = CBR;
    int vbrQuality = 80;
    if (current != 0 && hasStreams) {
        if (editable) {
            // The editor's bounds when the codec lists no bitrates; a default on a bound moves
            // to their middle.
            std::uint64_t low = audio ? 32000 : (preset.HasVideo() ? 100000 : 64000);
            std::uint64_t high = audio ? 512000 : (preset.HasVideo() ? 65000000 : 320000);
            const std::uint64_t limit = audio ? 512000 : 65000000;
            const std::uint64_t cap = defaultBitrate <= limit ? limit : static_cast<std::uint64_t>(defaultBitrate * 1.2);
            high = std::min(high, cap);
            if (defaultBitrate == low || defaultBitrate == high)
                defaultBitrate = (low + high) / 2;
        }
        const bool vbrAllowed = audio ? AudioVbrCodecs().count(codec) > 0 : VideoVbrCodecs().count(codec) > 0;
        const auto stored = preset.GetVBRQuality();
        if (stored)
            vbrQuality = *stored;
        else if (!audio && VideoVbrCodecs().count(codec))
            vbrQuality = VideoVbrCodecs().at(codec);
        if (vbrAllowed && preset.GetBitrateMode() == Conf::IFormatCodec::TAG_BITRATE_MODE_VBR)
            type = VBR;
    }

    if (defaultBitrate == 0)
        return Undefined;
    if (item.GetTranscodingFeatures() == TranscodingFeatureNoReencoding && !preset.IsCustomBitrate())
        return Original;
    if (type == VBR)
        return GetVBRQualityLevel(vbrQuality);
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

}  // namespace

Quality GetItemQuality(IDataItemSourceChangeable& source, std::uint32_t uid)
{
    try {
        const auto item = source.GetItemByUid(uid);
        if (!item)
            return Undefined;
        const EditorKind kind = KindOf(*item);
        return kind == EditorKind::Image ? ImageQuality(*item) : BitrateQuality(*item, kind);
    } catch (const std::exception& e) {
        VLOG(1) << "No quality level for item " << uid << ": " << e.what();
        return Undefined;
    }
}

}  // namespace Tavrin::Converter
