/*
 * Reads a preset tree into the editor's flat choice, writes a choice back into a tree, and works
 * out the lists the editor offers. The lists come from the constraints of data helpers: a
 * container's helper names its codecs, a codec's helper its bitrates and sample rates. ChoiceOf
 * goes through the preset classes and ReadRate, while MakePresetRoot edits a copy of the base tree
 * and uses SetRate, the counterpart of ReadRate. Failed helper lookups end as empty or common
 * lists, and a damaged preset ends as whatever was read before the error.
 */
#include "src/Applications/Ostrane/Presets/Details/PresetChoice.h"

#include "ClientAPI/VbrScale.h"
#include "Conf/FormatSupport.h"
#include "Conf/IDataHelper.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/IPreset.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <glog/logging.h>

#include <algorithm>
#include <cctype>

namespace Tavrin::Gui::Details {
namespace {

using Conf::IFormatCodec;
using Conf::IPreset;

const std::vector<std::string> kVideoContainers{"mp4", "mkv", "mov", "avi", "webm", "flv", "3gp", "mpg", "ts"};
const std::vector<std::string> kAudioContainers{"mp3", "m4a", "ogg", "opus", "flac", "wav"};

// Turns a failed lookup into null, so callers treat an unknown container or codec as one without
// constraints.
std::shared_ptr<const Conf::IDataHelper> HelperOf(const std::string& kind, const std::string& value)
{
    try {
        return Conf::CreateDataHelper(kind, value);
    } catch (const std::exception& e) {
        VLOG(1) << "No data helper for " << value << ": " << e.what();
        return nullptr;
    }
}

// Collects a constraint's integers by letting it visit a consumer. A null helper, a missing key
// and a null constraint all give an empty list, which callers can't tell apart.
std::vector<std::int64_t> Int64sOf(const std::shared_ptr<const Conf::IDataHelper>& helper, const std::string& key)
{
    if (!helper)
        return {};
    const auto it = helper->GetConstraints().find(key);
    if (it == helper->GetConstraints().end() || !it->second)
        return {};
    Conf::FakeConstraintConsumer values;
    it->second->Accept(values);
    auto list = values.GetInt64s();
    // Sorting comes first because std::unique drops only neighbouring duplicates: 48000, 44100,
    // 48000 becomes 44100, 48000.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
    return list;
}

// Writes the rate mode with only the value that belongs to it. A mode that can't be honoured falls
// through to the automatic one, for example Bitrate with a bitrate of 0, or Quality for a codec
// that HasQualityMode refuses.
void SetRate(Core::Property& codec, RateMode mode, std::int64_t bitrate, int quality, const std::string& codecId)
{
    if (mode == RateMode::Bitrate && bitrate > 0) {
        codec.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR);
        codec.SetChildT(IFormatCodec::TAG_BITRATE, bitrate);
    } else if (mode == RateMode::Quality && HasQualityMode(codecId)) {
        codec.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_VBR);
        // The quality passes through two scales, from the editor's to the core's and then to the
        // one stored for this codec; ReadRate undoes them in reverse order. Clamping first turns 0
        // into 1 and 250 into 100.
        codec.SetChildT(IFormatCodec::TAG_QUALITY,
                        ClientAPI::ToStoredVbrQuality(Converter::ToCoreVBRQuality(std::clamp(quality, 1, 100)), codecId));
    } else {
        codec.SetChildT(IFormatCodec::TAG_BITRATE_MODE, IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO);
    }
}

// A template because video and audio settings are separate types that share these member names.
// The outputs are written only on a match, so otherwise the caller's defaults stay: a stored
// constant mode without a positive bitrate leaves a fresh choice at Automatic.
template <class Settings>
void ReadRate(const Settings& s, RateMode& mode, std::int64_t& bitrate, int& quality)
{
    if (s.bitrateMode == IFormatCodec::TAG_BITRATE_MODE_CBR && s.bitrate && *s.bitrate > 0) {
        mode = RateMode::Bitrate;
        bitrate = *s.bitrate;
    } else if (s.bitrateMode == IFormatCodec::TAG_BITRATE_MODE_VBR && s.quality) {
        mode = RateMode::Quality;
        quality = Converter::FromCoreVBRQuality(
            static_cast<unsigned>(ClientAPI::FromStoredVbrQuality(*s.quality, s.codecId)));
    }
}

}  // namespace

// A container is kept only if it can be muxed and has at least one encodable codec of its main
// kind: audio for the audio group, video for the others. So mkv is left out when only audio codecs
// could be encoded for it. CanMux is asked first, which spares the helper lookup for the rest.
std::vector<std::string> OutputContainers()
{
    std::vector<std::string> list;
    for (const auto* group : {&kVideoContainers, &kAudioContainers})
        for (const std::string& c : *group)
            if (Conf::CanMux(c) && !EncodableCodecs(c, IsAudioOnlyContainer(c) ? IPreset::STREAM_TYPE_AUDIO : IPreset::STREAM_TYPE_VIDEO).empty())
                list.push_back(c);
    return list;
}

// An exact, case-sensitive match against the audio list, so an unknown container counts as a video
// one.
bool IsAudioOnlyContainer(const std::string& container)
{
    return std::find(kAudioContainers.begin(), kAudioContainers.end(), container) != kAudioContainers.end();
}

// Looks up the codec ids the container's helper allows at the path of the codec id inside a stream
// of this type, then keeps those that can be encoded. An unknown container or a missing constraint
// gives an empty list.
std::vector<std::string> EncodableCodecs(const std::string& container, const std::string& streamType)
{
    const auto helper = HelperOf(IPreset::KEY_FORMAT, container);
    if (!helper)
        return {};
    // Any type other than video selects the audio filter, so the filter name and the stream type
    // in the key must agree for the lookup to hit.
    const std::string filter = streamType == IPreset::STREAM_TYPE_VIDEO ? IPreset::KEY_FILTER_VIDEO_CODEC : IPreset::KEY_FILTER_AUDIO_CODEC;
    const std::string key = IPreset::KEY_STREAMS + IPreset::INDEX + streamType + Core::Property::SEPARATOR + filter +
                            Core::Property::SEPARATOR + IFormatCodec::TAG_CODEC_ID;
    const auto it = helper->GetConstraints().find(key);
    if (it == helper->GetConstraints().end() || !it->second)
        return {};
    Conf::FakeConstraintConsumer values;
    it->second->Accept(values);
    std::vector<std::string> codecs;
    // The constraint's order is kept, not sorted, because the first entry is the container's
    // preferred codec. The automatic id names no particular encoder and is skipped.
    for (const std::string& id : values.GetStrings())
        if (id != IFormatCodec::CODEC_ID_AUTO && Conf::CanEncode(id))
            codecs.push_back(id);
    return codecs;
}

std::vector<std::int64_t> AudioBitrates(const std::string& codec)
{
    auto list = Int64sOf(HelperOf(IPreset::KEY_FILTER_AUDIO_CODEC, codec), IFormatCodec::TAG_BITRATE);
    // Also reached for an unknown codec, so the result is never empty. The values are in bit/s and
    // already ascending, like the sorted list they replace.
    if (list.empty())
        list = {64000, 96000, 128000, 160000, 192000, 256000, 320000};
    return list;
}

std::vector<std::int64_t> SampleRates(const std::string& codec)
{
    auto list = Int64sOf(HelperOf(IPreset::KEY_FILTER_AUDIO_CODEC, codec), Conf::IFormatCodecAudio::TAG_SAMPLE_RATE);
    // The same fallback as for bitrates, in Hz, so the editor has rates to offer even without a
    // constraint.
    if (list.empty())
        list = {22050, 32000, 44100, 48000};
    return list;
}

// Probes the conversion with an arbitrary quality of 10; only the presence of a result matters,
// not its value.
bool HasQualityMode(const std::string& codec) { return ClientAPI::ToEncoderQuality(codec, 10).has_value(); }

PresetChoice ChoiceOf(const Core::Property& root)
{
    PresetChoice choice;
    // Fields are filled one after another, so an exception keeps those already read and leaves the
    // rest at their defaults. A preset without video or audio settings leaves that codec empty,
    // which MakePresetRoot takes as no such stream.
    try {
        const Conf::IPresetPtr preset = Conf::Preset::Create(root);
        choice.container = preset->GetContainer();
        if (const auto video = Conf::ReadVideoOutputSettings(*preset)) {
            choice.videoCodec = video->codecId;
            if (video->frameSize) {
                choice.width = static_cast<int>(video->frameSize->width);
                choice.height = static_cast<int>(video->frameSize->height);
            }
            // The rate stays a fraction, so 30000/1001 survives without rounding.
            if (video->frameRate) {
                choice.frameRateNum = static_cast<int>(video->frameRate->num);
                choice.frameRateDen = static_cast<int>(video->frameRate->den);
            }
            ReadRate(*video, choice.videoRate, choice.videoBitrate, choice.videoQuality);
        }
        if (const auto audio = Conf::ReadAudioOutputSettings(*preset)) {
            choice.audioCodec = audio->codecId;
            choice.sampleRate = audio->sampleRate.value_or(0);
            // Only the exact mask 0x4 counts as mono; any other layout, such as 0x3 for left and
            // right, becomes 2. Without a layout the count stays 0.
            if (audio->layout)
                choice.channels = *audio->layout == 0x4 ? 1 : 2;  // AV_CH_LAYOUT_MONO is front centre alone
            ReadRate(*audio, choice.audioRate, choice.audioBitrate, choice.audioQuality);
        }
    } catch (const std::exception& e) {
        LOG(WARNING) << "A preset the editor starts from is damaged: " << e.what();
    }
    return choice;
}

Core::Property MakePresetRoot(const Core::Property& base, const PresetChoice& choice)
{
    // Edits a copy, so the base is untouched and nodes not rewritten below are carried over.
    Core::Property root = base;
    root.SetChildT(IPreset::KEY_EXTENSION, choice.container);
    // The same tag names both the format node under the root and the string inside it that holds
    // the container. A base without the node starts from an empty one.
    Core::Property format(Conf::IFormatFile::TAG_CONTAINER);
    if (const Core::Property* old = base.FindChild(Conf::IFormatFile::TAG_CONTAINER))
        format = *old;
    const Core::Property* oldContainer = format.FindChild(Conf::IFormatFile::TAG_CONTAINER);
    // This comparison must come before the container is overwritten below. The format name is
    // renewed only when the container changes, so mp4 to mkv gives MKV, while an unchanged
    // container keeps the name the base has.
    if (!oldContainer || oldContainer->GetString() != choice.container) {
        std::string name = choice.container;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        root.SetChildT(IPreset::KEY_FORMAT_NAME, name);
    }
    format.SetChildT(Conf::IFormatFile::TAG_CONTAINER, choice.container);
    // A global header belongs to the old container's muxer; the engine sets it for the new one.
    format.RemoveChild(IFormatCodec::TAG_GLOBAL_HEADER);
    // Starts empty and is filled from the choice alone, video before audio; no stream settings are
    // copied over from the base.
    Core::Property streams(IPreset::KEY_STREAMS, Core::Property::Type::Array);
    if (!choice.videoCodec.empty()) {
        Core::Property video;
        video.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_VIDEO);
        Core::Property& codec = video.GetOrAddChild(IPreset::KEY_FILTER_VIDEO_CODEC);
        codec.SetChildT(IFormatCodec::TAG_CODEC_ID, choice.videoCodec);
        // Both parts must be positive, so the default 0/1 writes no rate at all and a zero
        // denominator never reaches the tree.
        if (choice.frameRateNum > 0 && choice.frameRateDen > 0) {
            Core::Property& fps = codec.GetOrAddChild(Conf::IFormatCodecVideo::TAG_FPS);
            fps.SetChildT(Conf::IFormatCodecVideo::TAG_NUM, std::int64_t{choice.frameRateNum});
            fps.SetChildT(Conf::IFormatCodecVideo::TAG_DEN, std::int64_t{choice.frameRateDen});
        }
        SetRate(codec, choice.videoRate, choice.videoBitrate, choice.videoQuality, choice.videoCodec);
        // The resize node is written even without a size, so keeping the original size is stated
        // outright. Both sides are needed for a custom size: 1920 by 0 falls back to the original.
        Core::Property& resize = video.GetOrAddChild(Proc::IFilterResize::CLASS_ID).GetOrAddChild(Proc::IResize::CLASS_ID);
        if (choice.width > 0 && choice.height > 0) {
            resize.SetChildT(Proc::IResize::FRAME_SIZE_MODE, std::string(Proc::IResize::FRAME_SIZE_CUSTOM));
            resize.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, std::int64_t{choice.width});
            resize.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, std::int64_t{choice.height});
            resize.SetChildT(Proc::IResize::MODE, std::string(Proc::IResize::MODE_SMART_FIT));
        } else {
            resize.SetChildT(Proc::IResize::FRAME_SIZE_MODE, std::string(Proc::IResize::FRAME_SIZE_ORIGINAL));
        }
        streams.AddChild(video);
    }
    if (!choice.audioCodec.empty()) {
        Core::Property audio;
        audio.SetChildT(IPreset::KEY_TYPE_ID, IPreset::STREAM_TYPE_AUDIO);
        Core::Property& codec = audio.GetOrAddChild(IPreset::KEY_FILTER_AUDIO_CODEC);
        codec.SetChildT(IFormatCodec::TAG_CODEC_ID, choice.audioCodec);
        // Zero means the source's value, expressed by leaving the entry out.
        if (choice.sampleRate > 0)
            codec.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, choice.sampleRate);
        // Any positive count other than 1 is written as stereo, which matches the two values
        // ChoiceOf produces.
        if (choice.channels > 0)
            codec.SetChildT(Conf::IFormatCodecAudio::TAG_LAYOUT, std::string(choice.channels == 1 ? "mono" : "stereo"));
        SetRate(codec, choice.audioRate, choice.audioBitrate, choice.audioQuality, choice.audioCodec);
        streams.AddChild(audio);
    }
    format.SetChild(IPreset::KEY_STREAMS, streams);
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, format);
    return root;
}

}  // namespace Tavrin::Gui::Details
