#include "Transcoder/Runner/JobBuilder.h"

#include "ClientAPI/SizeEstimate.h"
#include "ClientAPI/VbrScale.h"
#include "Conf/FFmpegIds.h"
#include "Conf/FormatSupport.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatFile.h"
#include "Conf/OutputSettings.h"
#include "Conf/Preset.h"
#include "Core/Exception.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

namespace Tavrin::Runner {

namespace {

using Conf::IFormatCodec;

struct SourceStreams {
    const MediaStreamDetails* video = nullptr;
    std::vector<const MediaStreamDetails*> audio;  // the enabled tracks, in order
};

const MediaStreamDetails* StreamAt(const MediaInfo& info, std::uint32_t sourceIndex)
{
    for (const auto& s : info.streams)
        if (s.sourceIndex == sourceIndex)
            return &s;
    return nullptr;
}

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
    const MediaInfo info = item.GetMediaInfo();
    const SourceStreams streams = ChosenStreams(item, info);
    ClientAPI::SourceFacts facts;
    facts.stillImage = info.isStillImage;
    if (streams.video) {
        facts.hasVideo = true;
        facts.width = streams.video->video.width;
        facts.height = streams.video->video.height;
        if (streams.video->video.frameRateDen > 0)
            facts.frameRate = static_cast<double>(streams.video->video.frameRateNum) / streams.video->video.frameRateDen;
        facts.videoBitrate = streams.video->bitrate;
    }
    if (!streams.audio.empty()) {
        facts.hasAudio = true;
        facts.audioBitrate = streams.audio.front()->bitrate;
        facts.sampleRate = streams.audio.front()->audio.sampleRate;
        facts.channels = static_cast<int>(streams.audio.front()->audio.channels);
        facts.audioTracks = static_cast<int>(streams.audio.size());
    }
    return facts;
}

// The preset's format node as a preset, so the shared readers take it.
Conf::IPresetPtr AsPreset(const TrimmedPreset& preset)
{
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("trimmed"));
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, preset.GetFormat());
    return Conf::Preset::Create(root);
}

const Core::Property* FirstStreamOfKind(const Conf::IPreset& preset, Conf::IPreset::StreamKind kind)
{
    for (std::size_t i = 0; i < preset.GetStreamCount(); ++i)
        if (preset.GetStreamKind(i) == kind)
            return &preset.GetStream(i);
    return nullptr;
}

std::string ResolveCodec(const std::string& codecId, const MediaStreamDetails* source)
{
    if (codecId.empty() || codecId == IFormatCodec::CODEC_ID_AUTO)
        return source ? source->codecId : std::string();
    return codecId;
}

const AVCodec* EncoderFor(const std::string& codecId)
{
    const AVCodecID id = Conf::ToAVCodecID(codecId);
    return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
}

bool ContainerTakes(const std::string& container, const std::string& codecId)
{
    const AVOutputFormat* muxer = Conf::FindMuxer(container);
    const AVCodecID id = Conf::ToAVCodecID(codecId);
    return muxer && id != AV_CODEC_ID_NONE && avformat_query_codec(muxer, id, FF_COMPLIANCE_NORMAL) == 1;
}

int ChannelsOf(std::uint64_t layout)
{
    AVChannelLayout l{};
    if (av_channel_layout_from_mask(&l, layout) < 0)
        return 0;
    const int n = l.nb_channels;
    av_channel_layout_uninit(&l);
    return n;
}

bool HasEffects(const std::vector<Proc::SettingsEditStream::SP>& streams)
{
    for (const auto& stream : streams)
        if (stream)
            for (const auto& entry : stream->GetEntries())
                if (entry.settings && !entry.settings->IsEmpty())
                    return true;
    return false;
}

bool KeepsFrameSize(const Conf::VideoOutputSettings& video, const MediaStreamDetails& source)
{
    if (!video.frameSize)
        return true;
    const auto w = video.frameSize->width, h = video.frameSize->height;
    if (video.resizeMode == Proc::IResize::MODE_UP_TO)
        return source.video.width <= w && source.video.height <= h;
    return source.video.width == w && source.video.height == h;
}

bool CanCopyVideo(const Conf::VideoOutputSettings& video, const MediaStreamDetails& source, const std::string& container)
{
    if (ResolveCodec(video.codecId, &source) != source.codecId || !KeepsFrameSize(video, source))
        return false;
    if (video.frameRate && !(source.video.frameRateDen > 0
                             && video.frameRate->num * source.video.frameRateDen == video.frameRate->den * source.video.frameRateNum))
        return false;
    if (!video.pixelFormat.empty() && video.pixelFormat != source.video.pixelFormat)
        return false;
    return ContainerTakes(container, source.codecId);
}

bool CanCopyAudio(const Conf::AudioOutputSettings& audio, const MediaStreamDetails& source, const std::string& container)
{
    if (ResolveCodec(audio.codecId, &source) != source.codecId)
        return false;
    if (audio.sampleRate && *audio.sampleRate != source.audio.sampleRate)
        return false;
    if (audio.layout && ChannelsOf(*audio.layout) != static_cast<int>(source.audio.channels))
        return false;
    return ContainerTakes(container, source.codecId);
}

bool CanCopy(const DataItem& item, const Conf::IPreset& preset)
{
    const MediaInfo info = item.GetMediaInfo();
    if (info.streams.empty() || info.isStillImage || item.IsDVD())
        return false;
    const std::string container = preset.GetContainer();
    if (Conf::IsImageContainer(container) || container == Conf::IFormatFile::FORMAT_GIF)
        return false;
    if (HasEffects(item.GetVideoEditStreams()) || HasEffects(item.GetAudioEditStreams()))
        return false;
    const SourceStreams streams = ChosenStreams(item, info);
    const auto video = Conf::ReadVideoOutputSettings(preset);
    const auto audio = Conf::ReadAudioOutputSettings(preset);
    bool copiesSomething = false;
    if (video && streams.video) {
        if (!CanCopyVideo(*video, *streams.video, container))
            return false;
        copiesSomething = true;
    }
    if (audio) {
        for (const MediaStreamDetails* a : streams.audio)
            if (!CanCopyAudio(*audio, *a, container))
                return false;
        copiesSomething = copiesSomething || !streams.audio.empty();
    }
    return copiesSomething;
}

// --- filters --------------------------------------------------------------------------------

struct Size {
    int width = 0, height = 0;
};

// The item's own edits of the video, in stream order, following the frame size through them.
std::vector<Engine::VideoStep> VideoSteps(const DataItem& item, Size& size)
{
    std::vector<Engine::VideoStep> steps;
    const auto streams = item.GetVideoEditStreams();
    if (streams.empty() || !streams.front())
        return steps;
    for (const auto& entry : streams.front()->GetEntries()) {
        const Proc::Settings* s = entry.settings.get();
        if (!s || s->IsEmpty())
            continue;
        if (const auto* crop = dynamic_cast<const Proc::SettingsEffectCrop*>(s)) {
            steps.push_back(Engine::CropStep{crop->GetLeft(), crop->GetTop(), crop->GetWidth(), crop->GetHeight()});
            size = {static_cast<int>(crop->GetWidth()), static_cast<int>(crop->GetHeight())};
        } else if (const auto* turn = dynamic_cast<const Proc::SettingsEffectTranspose*>(s)) {
            steps.push_back(Engine::TransposeStep{static_cast<int>(turn->GetRotation())});
            if (turn->GetRotation() % 2 == 1)
                std::swap(size.width, size.height);
        } else if (const auto* flip = dynamic_cast<const Proc::SettingsEffectFlip*>(s)) {
            steps.push_back(Engine::FlipStep{flip->GetHorizontal(), flip->GetVertical()});
        } else if (const auto* resizer = dynamic_cast<const Proc::SettingsResizer*>(s)) {
            if (resizer->GetMode() == Proc::SettingsResizer::MODE_CUSTOM_SCALE && resizer->GetCustomScale() > 0
                && size.width > 0 && size.height > 0) {
                // Even sizes: every 4:2:0 encoder needs them.
                const int w = static_cast<int>(std::lround(size.width * resizer->GetCustomScale() / 2)) * 2;
                const int h = static_cast<int>(std::lround(size.height * resizer->GetCustomScale() / 2)) * 2;
                if (resizer->GetImplName() != Proc::ImplNames::FFMPEG)
                    LOG(WARNING) << "Resizer " << resizer->GetImplName() << " is not available; scaling with FFmpeg";
                steps.push_back(Engine::ResizeStep{Engine::ResizeMode::Custom, std::max(w, 2), std::max(h, 2)});
                size = {std::max(w, 2), std::max(h, 2)};
            }
        } else {
            VLOG(1) << "No conversion filter for " << s->GetClassId() << "; left out";
        }
    }
    return steps;
}

std::optional<Engine::ResizeStep> PresetResize(const Conf::VideoOutputSettings& video)
{
    if (!video.frameSize || video.frameSize->width == 0 || video.frameSize->height == 0)
        return std::nullopt;
    Engine::ResizeStep step;
    step.width = static_cast<int>(video.frameSize->width);
    step.height = static_cast<int>(video.frameSize->height);
    if (video.resizeMode == Proc::IResize::MODE_SMART_FIT)
        step.mode = Engine::ResizeMode::FitInside;
    else if (video.resizeMode == Proc::IResize::MODE_UP_TO)
        step.mode = Engine::ResizeMode::UpTo;
    else
        step.mode = Engine::ResizeMode::Custom;
    return step;
}

std::vector<Engine::AudioStep> AudioSteps(const DataItem& item)
{
    std::vector<Engine::AudioStep> steps;
    for (const auto& stream : item.GetAudioEditStreams()) {
        if (!stream)
            continue;
        for (const auto& entry : stream->GetEntries())
            if (const auto* v = dynamic_cast<const Proc::SettingsFilterAudioVolume*>(entry.settings.get()); v && !v->IsEmpty())
                steps.push_back(Engine::VolumeStep{v->GetGain(), v->GetNormalize()});
        if (!steps.empty())
            break;  // one volume for all tracks: the first stream that sets one
    }
    return steps;
}

std::vector<Engine::TimeSpan> KeptSpans(const DataItem& item)
{
    std::vector<Engine::TimeSpan> keep;
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    if (!cut || !cut->IsEnabled())
        return keep;
    for (const auto& span : cut->GetKeptSpans()) {
        const bool open = span.end == Proc::SettingsFilterCutController::NO_END
            || span.end >= Proc::SettingsFilterCutController::WHOLE_ITEM;
        keep.push_back({span.start, open ? Engine::kOpenEnd : span.end});
    }
    if (keep.empty())
        keep.push_back({0, 0});  // everything erased
    return keep;
}

// --- encoders -------------------------------------------------------------------------------

Proc::ProcessingError Fail(Proc::TranscodingErrors code, std::string text, std::string codecId = {})
{
    return Proc::ProcessingError(code, std::move(text), std::move(codecId));
}

// Sets bitrate and quality from the bitrate mode. autoBitrate gives the rate of CBR_AUTO.
template <class Encoding, class AutoRate>
void ApplyRate(const Conf::CodecOutputSettings& codec, const std::string& codecId, Encoding& out, AutoRate autoBitrate,
               std::uint64_t estimatedBitrate)
{
    const std::string& mode = codec.bitrateMode;
    if (mode == IFormatCodec::TAG_BITRATE_MODE_CBR_AUTO) {
        out.bitrate = static_cast<std::int64_t>(autoBitrate());
    } else if (mode == IFormatCodec::TAG_BITRATE_MODE_VBR && codec.quality) {
        if (const auto q = ClientAPI::ToEncoderQuality(codecId, *codec.quality))
            out.quality = q->value;
        else
            out.bitrate = static_cast<std::int64_t>(estimatedBitrate);
    } else if (codec.bitrate && *codec.bitrate > 0) {
        out.bitrate = *codec.bitrate;
    }
}

}  // namespace

BuiltJob BuildJob(const std::vector<std::shared_ptr<DataItem>>& sources, const TrimmedPreset& trimmed, const ioPath& output,
                  const JobOptions& options)
{
    BuiltJob built;
    Engine::TranscodeJob& job = built.job;
    if (sources.empty() || !sources.front()) {
        built.error = Fail(Proc::NOT_ENOUGH_FILES_FOR_JOIN, "nothing to convert");
        return built;
    }
    if (trimmed.IsEmpty()) {
        built.error = Fail(Proc::DATAHELPER_UNAVAILABLE, "the item has no output preset");
        return built;
    }
    if (output.empty()) {
        built.error = Fail(Proc::INCORRECT_FILE_PATH, "the item has no output path");
        return built;
    }
    Conf::IPresetPtr preset;
    std::optional<Conf::VideoOutputSettings> video;
    std::optional<Conf::AudioOutputSettings> audio;
    try {
        preset = AsPreset(trimmed);
        video = Conf::ReadVideoOutputSettings(*preset);
        audio = Conf::ReadAudioOutputSettings(*preset);
    } catch (const Exception& e) {
        built.error = Fail(Proc::DATAHELPER_UNAVAILABLE, std::string("the output preset is damaged: ") + e.what());
        return built;
    }
    const std::string container = preset->GetContainer();
    const AVOutputFormat* muxer = Conf::FindMuxer(container);
    if (!muxer) {
        built.error = Fail(Proc::MUXER_NOT_EXISTS, "no muxer for \"" + container + "\"");
        return built;
    }
    job.container = muxer->name;
    job.output = output;
    job.overwrite = options.overwrite;

    const DataItem& first = *sources.front();
    const MediaInfo firstInfo = first.GetMediaInfo();
    const SourceStreams firstStreams = ChosenStreams(first, firstInfo);
    const ClientAPI::SourceFacts facts = FactsOf(first);

    const bool copy = options.lossless
        && std::all_of(sources.begin(), sources.end(), [&](const auto& s) { return s && CanCopy(*s, *preset); });
    built.copies = copy;

    const bool wantVideo = video && firstStreams.video;
    const bool wantAudio = audio && !firstStreams.audio.empty();
    if (!video && audio && firstStreams.audio.empty()) {
        built.error = Fail(Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "the source has no audio for an audio preset");
        return built;
    }
    if (!wantVideo && !wantAudio) {
        built.error = Fail(Proc::NO_ELIGIBLE_STREAMS, "the source has no stream the preset can write");
        return built;
    }

    const std::uint64_t totalEstimate = [&] {
        const ClientAPI::OutputBitrates b = ClientAPI::EstimateOutputBitrates(trimmed.GetFormat(), facts);
        return b.video;
    }();

    if (wantVideo) {
        const std::string codecId = ResolveCodec(video->codecId, firstStreams.video);
        const AVCodec* encoder = EncoderFor(codecId);
        if (!encoder) {
            built.error = Fail(Proc::ENCODER_NOT_EXISTS, "no encoder for \"" + codecId + "\"", codecId);
            return built;
        }
        job.video.encoder = encoder->name;
        job.video.copy = copy;
        const Core::Property* stream = FirstStreamOfKind(*preset, Conf::IPreset::STREAM_KIND_VIDEO);
        ApplyRate(*video, codecId, job.video,
                  [&] {
                      return ClientAPI::AutoVideoBitrate(codecId, ClientAPI::EstimateOutputFrame(*stream, facts), facts);
                  },
                  totalEstimate);
        job.video.options = video->encodeOptions;
        if (const auto it = job.video.options.find("preset"); it != job.video.options.end()) {
            job.video.preset = it->second;
            job.video.options.erase(it);
        }
        job.video.pixelFormat = video->pixelFormat;
        if (video->frameRate) {
            job.video.frameRateNum = static_cast<int>(video->frameRate->num);
            job.video.frameRateDen = static_cast<int>(video->frameRate->den);
        }
    }
    if (wantAudio) {
        const std::string codecId = ResolveCodec(audio->codecId, firstStreams.audio.front());
        const AVCodec* encoder = EncoderFor(codecId);
        if (!encoder) {
            built.error = Fail(Proc::ENCODER_NOT_EXISTS, "no encoder for \"" + codecId + "\"", codecId);
            return built;
        }
        job.audio.encoder = encoder->name;
        job.audio.copy = copy;
        const int channels = audio->layout ? ChannelsOf(*audio->layout) : facts.channels;
        ApplyRate(*audio, codecId, job.audio, [&] { return ClientAPI::AutoAudioBitrate(facts, channels); },
                  ClientAPI::EstimateOutputBitrates(trimmed.GetFormat(), facts).audio
                      / static_cast<std::uint64_t>(std::max(1, facts.audioTracks)));
        job.audio.options = audio->encodeOptions;
        if (audio->sampleRate)
            job.audio.sampleRate = static_cast<int>(*audio->sampleRate);
        if (audio->layout)
            job.audio.channels = channels;
    }

    for (const auto& source : sources) {
        const MediaInfo info = source->GetMediaInfo();
        const SourceStreams streams = ChosenStreams(*source, info);
        Engine::JobInput in;
        in.path = source->GetSourcePath();
        in.videoStream = wantVideo && streams.video ? static_cast<int>(streams.video->sourceIndex) : Engine::kNoStream;
        in.audioStreams.clear();
        if (wantAudio)
            for (const MediaStreamDetails* a : streams.audio)
                in.audioStreams.push_back(static_cast<int>(a->sourceIndex));
        if (const std::uint32_t track = source->GetOutputSubtitleTrack(); track > 0 && wantVideo) {
            const auto subtitles = source->GetSubtitleStreamsInfo();
            if (track <= subtitles.size())
                in.subtitleStreams.push_back(static_cast<int>(subtitles[track - 1].sourceIndex));
        }
        if (info.isStillImage)
            in.stillDurationUs = std::max<std::int64_t>(source->GetDestinationDuration(true), 0);
        in.filters.keep = KeptSpans(*source);
        if (wantVideo) {
            Size size;
            if (streams.video)
                size = {static_cast<int>(streams.video->video.width), static_cast<int>(streams.video->video.height)};
            in.filters.video = VideoSteps(*source, size);
            // Interlaced sources are made progressive first: every output we write is progressive,
            // and combing would survive every later scale or crop.
            if (streams.video && streams.video->video.interlaced)
                in.filters.video.insert(in.filters.video.begin(), Engine::DeinterlaceStep{});
            if (const auto resize = PresetResize(*video))
                in.filters.video.push_back(*resize);
        }
        if (wantAudio)
            in.filters.audio = AudioSteps(*source);
        // A DVD title is its parts one after the other.
        const auto parts = source->GetSourceParts();
        if (parts.empty()) {
            job.inputs.push_back(std::move(in));
        } else {
            for (const auto& part : parts) {
                Engine::JobInput p = in;
                p.path = part;
                p.filters.keep.clear();
                job.inputs.push_back(std::move(p));
            }
        }
    }
    return built;
}

bool CanCopyStreams(const DataItem& item, const TrimmedPreset& preset)
{
    if (preset.IsEmpty())
        return false;
    try {
        return CanCopy(item, *AsPreset(preset));
    } catch (const Exception& e) {
        VLOG(1) << "No stream copy with a damaged preset: " << e.what();
        return false;
    }
}

std::uint64_t EstimateOutputSize(const DataItem& item, const TrimmedPreset& preset)
{
    if (preset.IsEmpty())
        return 0;
    return ClientAPI::EstimateOutputSize(preset.GetFormat(), FactsOf(item), item.GetDestinationDuration(true));
}

ioPath FreeOutputPath(const ioPath& output, bool overwrite)
{
    if (overwrite || !output.exists())
        return output;
    const std::string stem = output.stem().utf8string();
    const std::string ext = output.extension().utf8string();
    for (int n = 1;; ++n) {
        ioPath candidate = output.parent_path() / ioPath(stem + "_" + std::to_string(n) + ext);
        if (!candidate.exists())
            return candidate;
    }
}

}  // namespace Tavrin::Runner
