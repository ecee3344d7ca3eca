/*
 * Works out from a preset and an item what the engine should encode, and how large the output may
 * become. ReadPresetOutput unpacks the preset, FactsOf reduces the item's chosen streams to plain
 * numbers, and TranslateVideo and TranslateAudio combine both into an encoding or return an error.
 * Frame size takes a separate path: EditedPictureAspect gives the picture's shape after the item's
 * edits, and PresetResize needs such a shape to pick pixel aspect and orientation. Nothing is kept
 * between calls, but the stream pointers handed around point into the MediaInfo they were looked
 * up in.
 */
#include "Transcoder/Runner/PresetTranslation.h"

#include "Transcoder/EditedFrame.h"
#include "ClientAPI/VbrScale.h"
#include "Conf/CodecSelection.h"
#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Conf/IFormatCodecVideo.h"
#include "Core/Exception.h"
#include "Engine/HdrOutput.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Shared/IResize.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/StreamCopy.h"

#include <glog/logging.h>

#include <algorithm>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace Tavrin::Runner {

namespace {

using Conf::IFormatCodec;

// The result points into info.streams, so info must outlive it and its stream list must not change
// meanwhile. Null when no stream has that index.
const MediaStreamDetails* StreamAt(const MediaInfo& info, std::uint32_t sourceIndex)
{
    for (const auto& s : info.streams)
        if (s.sourceIndex == sourceIndex)
            return &s;
    return nullptr;
}

// The preset's format node as a preset, so the shared readers take it.
Conf::IPresetPtr AsPreset(const TrimmedPreset& preset)
{
    // The root gets an id and the format node under the container tag, which is the shape
    // Preset::Create is given here in place of a full preset.
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("trimmed"));
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, preset.GetFormat());
    return Conf::Preset::Create(root);
}

// The pointer refers into the preset, so the preset has to stay alive while it is used.
const Core::Property* FirstStreamOfKind(const Conf::IPreset& preset, Conf::IPreset::StreamKind kind)
{
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i)
        if (preset.GetStreamKind(i) == kind)
            return &preset.GetStream(i);
    return nullptr;
}

std::string ResolveCodec(const std::string& codecId, const MediaStreamDetails* source)
{
    // An empty id counts as "auto": both take the source's codec. Without a source the result is
    // empty.
    if (codecId.empty() || codecId == IFormatCodec::CODEC_ID_AUTO)
        return source ? source->codecId : std::string();
    return codecId;
}

// Through the core's codec rules, so a switched-off codec or implementation is never chosen.
const AVCodec* EncoderFor(const std::string& codecId)
{
    return Conf::FindEncoder(codecId);
}

// Sets bitrate and quality from the bitrate mode. autoBitrate gives the rate of CBR_AUTO.
template <class Encoding, class AutoRate>
void ApplyRate(const Conf::CodecOutputSettings& codec, const std::string& codecId, Encoding& out, AutoRate autoBitrate,
               std::uint64_t estimatedBitrate)
{
    // The order of the cases matters: VBR without a quality value fails the second test and falls
    // through to the preset's plain bitrate. autoBitrate is a callable so that its estimate is
    // worked out only in the first case.
    const std::string& mode = codec.bitrateMode;
    if (mode == IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO) {
        out.bitrate = static_cast<std::int64_t>(autoBitrate());
    } else if (mode == IFormatCodec::TAG_BITRATE_MODE_VBR && codec.quality) {
        // When the quality has no equivalent on this codec's scale, the estimated bitrate stands
        // in, so the encoding still gets a target.
        if (const auto q = ClientAPI::ToEncoderQuality(codecId, *codec.quality))
            out.quality = q->value;
        else
            out.bitrate = static_cast<std::int64_t>(estimatedBitrate);
    } else if (codec.bitrate && *codec.bitrate > 0) {
        // A missing, zero or negative bitrate leaves the encoding's own values untouched.
        out.bitrate = *codec.bitrate;
    }
}

Proc::ProcessingError NoEncoder(const std::string& codecId)
{
    return Proc::ProcessingError(Proc::ENCODER_NOT_EXISTS, "no encoder for \"" + codecId + "\"", codecId);
}

}  // namespace

// Takes the first video stream only, but all enabled audio tracks, in the item's order. Tracks
// that info does not list are dropped silently. The pointers refer into info, so a caller must not
// pass a temporary and keep the result.
SourceStreams ChosenStreams(const DataItem& item, const MediaInfo& info)
{
    SourceStreams out;
    const auto video = item.GetVideoStreamsInfo();
    if (!video.empty())
        out.video = StreamAt(info, video.front().sourceIndex);
    for (const auto& a : item.GetEnabledAudioStreamsInfo())
        if (const MediaStreamDetails* s = StreamAt(info, a.sourceIndex))
            out.audio.push_back(s);
    return out;
}

ClientAPI::SourceFacts FactsOf(const DataItem& item)
{
    // Held in a local because the pointers in streams refer into it until the facts are filled.
    const MediaInfo info = item.GetMediaInfo();
    const SourceStreams streams = ChosenStreams(item, info);
    ClientAPI::SourceFacts facts;
    facts.stillImage = info.isStillImage;
    if (streams.video) {
        facts.hasVideo = true;
        facts.width = streams.video->video.width;
        facts.height = streams.video->video.height;
        const auto [w, h] = EditedFrameSize(item, static_cast<int>(facts.width), static_cast<int>(facts.height));
        facts.editedWidth = static_cast<std::uint32_t>(w);
        facts.editedHeight = static_cast<std::uint32_t>(h);
        // A zero denominator means no usable rate; the fact then keeps its default instead of
        // dividing by zero.
        if (streams.video->video.frameRateDen > 0)
            facts.frameRate = static_cast<double>(streams.video->video.frameRateNum) / streams.video->video.frameRateDen;
        facts.videoBitrate = streams.video->bitrate;
        facts.pixelFormat = streams.video->video.pixelFormat;
    }
    if (!streams.audio.empty()) {
        facts.hasAudio = true;
        // The first track speaks for all of them in bitrate, sample rate and channels; only the
        // count covers the others.
        facts.audioBitrate = streams.audio.front()->bitrate;
        facts.sampleRate = streams.audio.front()->audio.sampleRate;
        facts.channels = static_cast<int>(streams.audio.front()->audio.channels);
        facts.audioTracks = static_cast<int>(streams.audio.size());
    }
    return facts;
}

PresetOutput ReadPresetOutput(const TrimmedPreset& preset)
{
    PresetOutput out;
    // The preset is stored along with the settings because TranslateVideo looks up the video
    // stream's node in it again.
    out.preset = AsPreset(preset);
    out.video = Conf::ReadVideoOutputSettings(*out.preset);
    out.audio = Conf::ReadAudioOutputSettings(*out.preset);
    out.container = out.preset->GetContainer();
    return out;
}

Proc::ProcessingError TranslateVideo(const PresetOutput& output, const TrimmedPreset& preset, const MediaStreamDetails& source,
                                     const ClientAPI::SourceFacts& facts, Engine::VideoEncoding& encoding)
{
    // The caller must have checked that output.video is set; OutputToneMapsHdr does so before
    // calling.
    const Conf::VideoOutputSettings& video = *output.video;
    const std::string codecId = ResolveCodec(video.codecId, &source);
    const AVCodec* encoder = EncoderFor(codecId);
    if (!encoder)
        return NoEncoder(codecId);
    encoding.encoder = encoder->name;
    const Core::Property* stream = FirstStreamOfKind(*output.preset, Conf::IPreset::STREAM_KIND_VIDEO);
    ApplyRate(video, codecId, encoding,
              [&] { return ClientAPI::AutoVideoBitrate(codecId, ClientAPI::EstimateOutputFrame(*stream, facts), facts); },
              ClientAPI::EstimateOutputBitrates(preset.GetFormat(), facts).video);
    // Anything but VBR is a constant bitrate: held over every second, not only on average.
    encoding.constantBitrate = video.bitrateMode != IFormatCodec::TAG_BITRATE_MODE_VBR && encoding.bitrate > 0;
    encoding.options = video.encodeOptions;
    // The encoder's "preset" option has a field of its own, so it is moved there and erased from
    // the options, leaving one place that carries it.
    if (const auto it = encoding.options.find("preset"); it != encoding.options.end()) {
        encoding.preset = it->second;
        encoding.options.erase(it);
    }
    encoding.pixelFormat = video.pixelFormat;
    if (video.frameRate) {
        encoding.frameRateNum = static_cast<int>(video.frameRate->num);
        encoding.frameRateDen = static_cast<int>(video.frameRate->den);
    }
    return {};
}

Proc::ProcessingError TranslateAudio(const PresetOutput& output, const TrimmedPreset& preset, const MediaStreamDetails& source,
                                     const ClientAPI::SourceFacts& facts, Engine::AudioEncoding& encoding)
{
    const Conf::AudioOutputSettings& audio = *output.audio;
    const std::string codecId = ResolveCodec(audio.codecId, &source);
    const AVCodec* encoder = EncoderFor(codecId);
    if (!encoder)
        return NoEncoder(codecId);
    encoding.encoder = encoder->name;
    // Without a layout the source's channel count still feeds the automatic bitrate, but
    // encoding.channels is left unset further down.
    const int channels = audio.layout ? ChannelsOfLayout(*audio.layout) : facts.channels;
    // The estimate covers all audio tracks together, while an encoding describes one: 384000 over
    // 3 tracks gives 128000 each. The max keeps a count of zero from dividing.
    ApplyRate(audio, codecId, encoding, [&] { return ClientAPI::AutoAudioBitrate(facts, channels); },
              ClientAPI::EstimateOutputBitrates(preset.GetFormat(), facts).audio
                  / static_cast<std::uint64_t>(std::max(1, facts.audioTracks)));
    encoding.options = audio.encodeOptions;
    if (audio.sampleRate)
        encoding.sampleRate = static_cast<int>(*audio.sampleRate);
    if (audio.layout)
        encoding.channels = channels;
    return {};
}

bool IsDevicePreset(const Conf::IPreset* preset)
{
    if (!preset)
        return false;
    const auto tags = preset->GetTags();
    // rfind with position 0 can match only at the start, so a tag that merely contains the prefix
    // further on does not count.
    return std::any_of(tags.begin(), tags.end(),
                       [](const std::string& tag) { return tag.rfind(Conf::IPreset::DEVICE_TAG_PREFIX, 0) == 0; });
}

bool OutputToneMapsHdr(const DataItem& item, const PresetOutput& output, const MediaStreamDetails& source)
{
    if (!output.video)
        return true;
    Engine::VideoEncoding encoding;
    // Only the outcome matters here, so the encoding is a scratch one. No video settings or no
    // encoder both answer true, as nothing could keep HDR.
    if (TranslateVideo(output, item.GetTrimmedPreset(), source, FactsOf(item), encoding).GetErrorCode() != Proc::NO_TRANSCODING_ERROR)
        return true;
    // TranslateVideo does not fill this in, so it must be set before HdrKeepingFormat is given the
    // encoding.
    encoding.toneMapHdr = IsDevicePreset(item.GetPreset().get());
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoding.encoder.c_str());
    return !encoder || Engine::HdrKeepingFormat(*encoder, encoding, source.video.pixelFormat).empty();
}

std::optional<Engine::ResizeStep> PresetResize(const Conf::VideoOutputSettings& video, double pictureAspect)
{
    // A size with either side zero counts as no size at all, so the source's is kept.
    if (!video.frameSize || video.frameSize->width == 0 || video.frameSize->height == 0)
        return std::nullopt;
    Engine::ResizeStep step;
    step.width = static_cast<int>(video.frameSize->width);
    step.height = static_cast<int>(video.frameSize->height);
    if (video.resizeMode == Proc::IResize::MODE_SMART_FIT) {
        step.mode = Engine::ResizeMode::FitInside;
        // A DVD's frame is 720 pixels wide whatever its shape: its pixels are 4:3 or 16:9 ones.
        // A DVD source keeps its own (64:45 or 16:15), anything else takes the nearer shape.
        if (video.codecId == Conf::IFormatCodecVideo::CODEC_ID_MPEG2VIDEO && step.width == 720
            && (step.height == 576 || step.height == 480)) {
            // The limit is midway between the two shapes, about 1.556: a 3:2 picture (1.5) gets
            // 4:3, a 16:10 one (1.6) gets 16:9.
            const bool wide = pictureAspect >= (4.0 / 3 + 16.0 / 9) / 2;
            const bool pal = step.height == 576;
            // Frame width times pixel shape gives the shown width: 720 x 64/45 = 1024, and
            // 1024:576 is 16:9; 720 x 8/9 = 640, and 640:480 is 4:3.
            step.aspectNum = wide ? (pal ? 64 : 32) : (pal ? 16 : 8);
            step.aspectDen = wide ? (pal ? 45 : 27) : (pal ? 15 : 9);
        }
    }
    else if (video.resizeMode == Proc::IResize::MODE_UP_TO) {
        // An aspect of 0, which EditedPictureAspect returns for a frame without height, fails the
        // test below and leaves the box as the preset wrote it.
        step.mode = Engine::ResizeMode::UpTo;
        // "Up to 854x480" of an upright picture (a phone clip) means 480 across, not 480 high.
        if (pictureAspect > 0 && pictureAspect < 1 && step.width > step.height)
            std::swap(step.width, step.height);
    }
    else
        step.mode = Engine::ResizeMode::Custom;
    return step;
}

double EditedPictureAspect(const DataItem& item, const MediaStreamDetails& video)
{
    const auto [w, h] = EditedFrameSize(item, static_cast<int>(video.video.width), static_cast<int>(video.video.height));
    double pixel = static_cast<double>(video.video.pixelAspectX) / std::max<std::uint32_t>(video.video.pixelAspectY, 1);
    // A quarter turn stands the pixels on their side too.
    const auto streams = item.GetVideoEditStreams();
    // Each odd rotation inverts the pixel shape, so two quarter turns cancel out. For 720x576 with
    // 16:15 pixels turned once to 576x720, the pixel becomes 15:16 and the shape 576 x 0.9375 /
    // 720 = 0.75.
    if (!streams.empty() && streams.front())
        for (const auto& entry : streams.front()->GetEntries())
            if (const auto* turn = dynamic_cast<const Proc::SettingsEffectTranspose*>(entry.settings.get()); turn && turn->GetRotation() % 2)
                pixel = 1 / pixel;
    return h > 0 ? w * pixel / h : 0;
}

std::uint64_t EstimateOutputSize(const DataItem& item, const TrimmedPreset& preset)
{
    // With no preset there is nothing to estimate from, so 0 stands for an unknown size.
    if (preset.IsEmpty())
        return 0;
    return ClientAPI::EstimateOutputSize(preset.GetFormat(), FactsOf(item), item.GetDestinationDuration(true));
}

}  // namespace Tavrin::Runner
