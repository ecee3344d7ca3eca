/*
 * Decides whether an item's packets can go into the output unchanged, and gives the reason when
 * they cannot. The trimmed preset is first read into plain video, audio and container settings,
 * which are then held against the item's source streams one condition at a time. Each check
 * returns an empty text for "no objection", and the first text that is not empty ends the search.
 * The yes-or-no functions rest on the same checks, so their answers agree with the logged reason.
 */
#include "Transcoder/StreamCopy.h"

#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "Core/Exception.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Shared/IResize.h"
#include "Transcoder/DataItem.h"

#include <glog/logging.h>

#include <optional>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace Tavrin {

namespace {

using Conf::IFormatCodec;

// An empty video or audio means that this kind of stream is not checked and does not count as
// copied.
struct CopyOutput {
    std::optional<Conf::VideoOutputSettings> video;
    std::optional<Conf::AudioOutputSettings> audio;
    std::string container;
};

// Throws Exception for a damaged preset.
CopyOutput ReadCopyOutput(const TrimmedPreset& preset)
{
    // The settings readers take a full preset, so the trimmed one's format is wrapped in a small
    // property tree and parsed as one.
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("trimmed"));
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, preset.GetFormat());
    const Conf::IPresetPtr asPreset = Conf::Preset::Create(root);
    return {Conf::ReadVideoOutputSettings(*asPreset), Conf::ReadAudioOutputSettings(*asPreset), asPreset->GetContainer()};
}

// The pointer returned leads into info.streams, so info must outlive it. Null when no stream has
// that index.
const MediaStreamDetails* CopySourceStream(const MediaInfo& info, std::uint32_t sourceIndex)
{
    for (const auto& s : info.streams)
        if (s.sourceIndex == sourceIndex)
            return &s;
    return nullptr;
}

// An empty or automatic codec stands for the source's own, so comparing the result with the
// source's codec then always matches.
std::string CopyCodecOf(const std::string& codecId, const MediaStreamDetails& source)
{
    return codecId.empty() || codecId == IFormatCodec::CODEC_ID_AUTO ? source.codecId : codecId;
}

bool ContainerTakesCodec(const std::string& container, const std::string& codecId)
{
    const AVOutputFormat* muxer = Conf::FindMuxer(container);
    const AVCodecID id = Conf::ToAVCodecID(codecId);
    // The query gives 1 for yes, 0 for no and a negative error when the muxer cannot tell. Only a
    // plain yes counts, so an unknown answer leads to encoding.
    return muxer && id != AV_CODEC_ID_NONE && avformat_query_codec(muxer, id, FF_COMPLIANCE_NORMAL) == 1;
}

// Null streams and empty settings do not count as effects. With exceptTurns, transpose entries are
// passed over too, but one other effect beside them is still enough for true.
bool HasAnyEffect(const std::vector<Proc::SettingsEditStream::SP>& streams, bool exceptTurns)
{
    for (const auto& stream : streams)
        if (stream)
            for (const auto& entry : stream->GetEntries())
                if (entry.settings && !entry.settings->IsEmpty()
                    && !(exceptTurns && dynamic_cast<const Proc::SettingsEffectTranspose*>(entry.settings.get())))
                    return true;
    return false;
}

bool KeepsSourceFrameSize(const Conf::VideoOutputSettings& video, const MediaStreamDetails& source)
{
    if (!video.frameSize)
        return true;
    const auto w = video.frameSize->width, h = video.frameSize->height;
    if (video.resizeMode == Proc::IResize::MODE_UP_TO) {
        // The box turns with an upright picture, as the conversion turns it.
        const bool turned = source.video.height > source.video.width && w > h;
        // In this mode the size is only an upper limit, so smaller pictures pass as well. A
        // 1080x1920 source against a 1920x1080 box swaps the limits to 1080 and 1920 and fits.
        return source.video.width <= (turned ? h : w) && source.video.height <= (turned ? w : h);
    }
    return source.video.width == w && source.video.height == h;
}

// Why the video cannot be copied; empty when it can.
std::string VideoRefusal(const Conf::VideoOutputSettings& video, const MediaStreamDetails& source, const std::string& container)
{
    if (CopyCodecOf(video.codecId, source) != source.codecId)
        return "the preset's video codec is " + video.codecId + ", the source's " + source.codecId;
    if (!KeepsSourceFrameSize(video, source))
        return "the preset's frame size differs from the source's";
    // Copied frames stay stored on their side: only a container that carries the display
    // rotation shows them as the source does.
    if (source.video.rotation != 0 && !TakesDisplayRotation(container))
        return "the container cannot carry the source's display rotation";
    // Rates are compared by cross-multiplying, so equal fractions written differently match: 25/1
    // and 50/2 both give 50. A source whose rate has no positive denominator is refused, since it
    // cannot be shown to match.
    if (video.frameRate && !(source.video.frameRateDen > 0
                             && video.frameRate->num * source.video.frameRateDen == video.frameRate->den * source.video.frameRateNum))
        return "the preset's frame rate differs from the source's";
    if (!video.pixelFormat.empty() && video.pixelFormat != source.video.pixelFormat)
        return "the preset's pixel format is " + video.pixelFormat + ", the source's " + source.video.pixelFormat;
    return ContainerTakesCodec(container, source.codecId) ? std::string() : "the container does not take the video codec";
}

// Why the audio cannot be copied; empty when it can.
std::string AudioRefusal(const Conf::AudioOutputSettings& audio, const MediaStreamDetails& source, const std::string& container)
{
    if (CopyCodecOf(audio.codecId, source) != source.codecId)
        return "the preset's audio codec is " + audio.codecId + ", the source's " + source.codecId;
    if (audio.sampleRate && *audio.sampleRate != source.audio.sampleRate)
        return "the preset's sample rate is " + std::to_string(*audio.sampleRate) + " Hz, the source's "
            + std::to_string(source.audio.sampleRate) + " Hz";
    // Only the number of channels is compared, so two different layouts of six channels pass as
    // equal. A mask the library rejects counts as 0 channels and is refused for any source that
    // has sound.
    if (audio.layout && ChannelsOfLayout(*audio.layout) != static_cast<int>(source.audio.channels))
        return "the preset's audio has " + std::to_string(ChannelsOfLayout(*audio.layout)) + " channel(s), the source's "
            + std::to_string(source.audio.channels);
    return ContainerTakesCodec(container, source.codecId) ? std::string() : "the container does not take the audio codec";
}

// Why the item's packets cannot be copied with the output; empty when they can.
std::string RefusalWith(const DataItem& item, const CopyOutput& output)
{
    // Kept as a local for the whole function, because the stream pointers found below lead into
    // it.
    const MediaInfo info = item.GetMediaInfo();
    if (info.streams.empty() || info.isStillImage || item.IsDVD())
        return info.isStillImage ? "a still picture is encoded" : info.streams.empty() ? "the source has no streams" : "a DVD title is encoded";
    const std::string& container = output.container;
    if (Conf::IsImageContainer(container) || container == Conf::IFormatFile::FORMAT_GIF)
        return "the output is a picture format";
    // A lossless save into a container with a display rotation turns the picture without touching it.
    const bool turnsByMetadata = output.video && output.video->rotation && TakesDisplayRotation(container);
    if (HasAnyEffect(item.GetVideoEditStreams(), turnsByMetadata) || HasAnyEffect(item.GetAudioEditStreams(), false))
        return "the item has effects";
    bool copiesSomething = false;
    const auto videoStreams = item.GetVideoStreamsInfo();
    // Only the item's first video stream is checked. If its index is not among the source's
    // streams, the video is skipped without a refusal and does not count as copied.
    if (output.video && !videoStreams.empty()) {
        if (const MediaStreamDetails* source = CopySourceStream(info, videoStreams.front().sourceIndex)) {
            if (std::string why = VideoRefusal(*output.video, *source, container); !why.empty())
                return why;
            copiesSomething = true;
        }
    }
    // Every enabled audio track found in the source must pass, so a single unsuitable one refuses
    // the copy for the whole item.
    if (output.audio) {
        for (const auto& a : item.GetEnabledAudioStreamsInfo()) {
            const MediaStreamDetails* source = CopySourceStream(info, a.sourceIndex);
            if (!source)
                continue;
            if (std::string why = AudioRefusal(*output.audio, *source, container); !why.empty())
                return why;
            copiesSomething = true;
        }
    }
    // Reached without an objection when nothing was compared, as with an audio-only preset on a
    // silent video. An empty result here would promise a copy with no packets in it.
    return copiesSomething ? std::string() : "the output takes none of the source's streams";
}

}  // namespace

std::string CopyRefusal(const DataItem& item, const TrimmedPreset& preset)
{
    // A bitrate or quality the user set is asked of the encoder: only re-encoding gives it.
    if (preset.IsEmpty())
        return "the item has no output preset";
    if (preset.IsCustomBitrate())
        return "a bitrate or quality of its own is asked for";
    try {
        // Reading the preset and checking the item share one try block, so an Exception from
        // either becomes a refusal and does not reach the caller.
        return RefusalWith(item, ReadCopyOutput(preset));
    } catch (const Exception& e) {
        VLOG(1) << "No stream copy with a damaged preset: " << e.what();
        return "the output preset is damaged";
    }
}

bool CanCopyStreams(const DataItem& item, const TrimmedPreset& preset) { return CopyRefusal(item, preset).empty(); }

// Looks at the preset alone, not at any item, so true does not yet mean that a copy is possible.
bool TurnsByMetadata(const TrimmedPreset& preset)
{
    if (preset.IsEmpty())
        return false;
    try {
        const CopyOutput output = ReadCopyOutput(preset);
        return output.video && output.video->rotation && TakesDisplayRotation(output.container);
    } catch (const Exception&) {
        return false;
    }
}

bool CopiesStreams(const DataItem& item, const TrimmedPreset& preset, bool losslessEnabled)
{
    // Permission is tested first, which spares the full check of the item when copying is not
    // allowed anyway.
    return (losslessEnabled || TurnsByMetadata(preset)) && CanCopyStreams(item, preset);
}

bool TakesDisplayRotation(const std::string& container)
{
    static const std::set<std::string> mov{"mp4", "mov", "m4v", "3gp", "3g2", "ipod", "psp"};
    const AVOutputFormat* muxer = Conf::FindMuxer(container);
    // The name compared is that of the muxer found, not the container text passed in. A container
    // without a muxer gives false.
    return muxer && mov.count(muxer->name);
}

int ChannelsOfLayout(std::uint64_t layout)
{
    AVChannelLayout l{};
    // Stereo, mask 3, gives 2 channels. On failure the function returns before the layout is used.
    if (av_channel_layout_from_mask(&l, layout) < 0)
        return 0;
    const int n = l.nb_channels;
    av_channel_layout_uninit(&l);
    return n;
}

}  // namespace Tavrin
