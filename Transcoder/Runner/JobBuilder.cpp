/*
 * Turns items, their edits and an output preset into one job for the engine. BuildJob checks its
 * arguments, reads the preset, decides between copying and re-encoding for the whole job,
 * translates the video and audio settings once, then adds each source with its streams, filters
 * and kept spans. Problems it detects are returned in the result's error. The video filters depend
 * on order: each edit is translated at the frame size the earlier ones left, so that size is
 * carried from step to step. FreeOutputPath stands apart and picks the file name to write to.
 */
#include "Transcoder/Runner/JobBuilder.h"

#include "Conf/FFmpegIds.h"
#include "Core/Exception.h"
#include "Core/FileUtils.h"
#include "Proc/Settings/SettingsAudioNoiseGate.h"
#include "Proc/Settings/SettingsEffectColorFilter.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectDenoiseChromaLuma.h"
#include "Proc/Settings/SettingsEffectFishEye.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Proc/Settings/SettingsEffectFlip.h"
#include "Proc/Settings/SettingsEffectMagicEnhance.h"
#include "Proc/Settings/SettingsEffectRetroColors.h"
#include "Proc/Settings/SettingsEffectSharpen.h"
#include "Proc/Settings/SettingsEffectStabilizer.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Proc/Settings/SettingsEffectVignetteFilter.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "Proc/Settings/SettingsSubtitleMixer.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/EditedFrame.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

extern "C" {
#include <libavformat/avformat.h>
}

namespace Tavrin::Runner {

namespace {

// --- filters --------------------------------------------------------------------------------

struct Size {
    // Zero means the size is not known; a custom scale is then left out, as there is nothing to
    // scale from.
    int width = 0, height = 0;
};

// The item's own edits of the video, in stream order, following the frame size through them.
std::vector<Engine::VideoStep> VideoSteps(const DataItem& item, Size& size, const StepFilter& filter)
{
    std::vector<Engine::VideoStep> steps;
    // Only the first video edit stream supplies edits; with none, or a null one, the list stays
    // empty and the size is untouched.
    const auto streams = item.GetVideoEditStreams();
    if (streams.empty() || !streams.front())
        return steps;
    // Subtitles and overlays are set aside during the loop and appended after it, overlays first,
    // so the text ends up on top of captions and pictures.
    std::vector<Engine::VideoStep> subtitles;
    // Shared pointers, because the overlays are used after the loop, when the list of entries it
    // walked is gone.
    std::vector<std::shared_ptr<const Proc::SettingsWatermarkMixer>> overlays;
    for (const auto& entry : EditsInConversionOrder(*streams.front())) {
        const Proc::Settings* s = entry.settings.get();
        if (!s || s->IsEmpty())
            continue;
        // Mode 0 switches the per-mode skip check off. An edit dropped here leaves the loop before
        // SizeAfterEdit, so later edits are computed as if it had not been made.
        if (filter.ignoredTags.count(entry.tag)
            || (filter.mode != 0 && streams.front()->IsSettingsSkipped(s->GetClassId(), filter.mode)))
            continue;
        // For a caller that wants the picture at the source's size, the side fill and the resize
        // are left out; a crop still applies and still changes the size.
        if (filter.sourceSize
            && (dynamic_cast<const Proc::SettingsEffectFixVertVideo*>(s) || dynamic_cast<const Proc::SettingsResizer*>(s)))
            continue;
        if (const auto* text = dynamic_cast<const Proc::SettingsSubtitleMixer*>(s)) {
            // Burnt in over the finished picture: after stabilisation, which would carry the
            // lines along, and after the turns, which would turn them.
            Engine::SubtitleStep step;
            // Without a subtitle file of its own, the text comes from a track inside the source,
            // so the source is named as the file and the track index is set. With a file, the
            // track keeps the step's default.
            if (!text->GetFilePath().empty()) {
                step.file = text->GetFilePath();
            } else {
                step.file = item.GetSourcePath().utf8string();
                step.track = text->GetStreamIndex();
            }
            step.encoding = text->GetEncoding();
            step.fontName = text->GetFontName();
            step.fontSize = text->GetFontSize();
            step.textColor = text->GetTextColor();
            step.outlineColor = text->GetOutlineColor();
            step.align = text->GetAlign();
            step.positionShift = text->GetPositionShift();
            step.timeShiftUs = text->GetTimeShift();
            subtitles.push_back(std::move(step));
        } else if (const auto* crop = dynamic_cast<const Proc::SettingsEffectCrop*>(s)) {
            steps.push_back(Engine::CropStep{crop->GetLeft(), crop->GetTop(), crop->GetWidth(), crop->GetHeight()});
        } else if (const auto* turn = dynamic_cast<const Proc::SettingsEffectTranspose*>(s)) {
            steps.push_back(Engine::TransposeStep{static_cast<int>(turn->GetRotation())});
        } else if (const auto* flip = dynamic_cast<const Proc::SettingsEffectFlip*>(s)) {
            steps.push_back(Engine::FlipStep{flip->GetHorizontal(), flip->GetVertical()});
        } else if (const auto* resizer = dynamic_cast<const Proc::SettingsResizer*>(s)) {
            // A model wins over a custom scale: with the neural implementation and model data, the
            // scale is not looked at. Without a model, a positive custom scale on a known size is
            // done by FFmpeg, whichever implementation was asked for. Anything else adds no step.
            if (resizer->GetImplName() == Proc::ImplNames::NEUROVANE && !resizer->GetModelData().empty()) {
                // The model decides the factor; later size-dependent steps are not followed.
                steps.push_back(Engine::SuperResolutionStep{std::make_shared<const std::string>(resizer->GetModelData())});
            } else if (resizer->GetMode() == Proc::SettingsResizer::MODE_CUSTOM_SCALE && resizer->GetCustomScale() > 0
                       && size.width > 0 && size.height > 0) {
                // The target is worked out by the same function that follows the size at the end
                // of the loop, so the step and the size later edits see agree.
                const auto [w, h] = SizeAfterEdit(*resizer, size.width, size.height);
                if (resizer->GetImplName() != Proc::ImplNames::FFMPEG)
                    LOG(WARNING) << "Resizer " << resizer->GetImplName() << " has no model; scaling with FFmpeg";
                steps.push_back(Engine::ResizeStep{Engine::ResizeMode::Custom, w, h, true});
            } else if (resizer->GetImplName() == Proc::ImplNames::NEUROVANE) {
                LOG(WARNING) << "Resizer " << resizer->GetImplName() << " without a model or a scale; left out";
            }
        } else if (const auto* c = dynamic_cast<const Proc::SettingsEffectMagicEnhance*>(s)) {
            steps.push_back(Engine::ColorAdjustStep{c->GetBrightness(), c->GetContrast(), c->GetSaturation(), c->GetHue(),
                                                    c->GetAutoContrast() != 0, c->GetAutoWhiteBalance() != 0, c->GetMagicEnhance() != 0});
        } else if (const auto* d = dynamic_cast<const Proc::SettingsEffectDenoiseChromaLuma*>(s)) {
            steps.push_back(Engine::DenoiseStep{d->GetLumaSpatial(), d->GetChromaSpatial(), d->GetLumaTemporal(), d->GetChromaTemporal()});
        } else if (const auto* look = dynamic_cast<const Proc::SettingsEffectColorFilter*>(s)) {
            steps.push_back(Engine::ColorLookStep{look->GetType()});
        } else if (const auto* fish = dynamic_cast<const Proc::SettingsEffectFishEye*>(s)) {
            steps.push_back(Engine::FishEyeStep{fish->GetDeviation()});
        } else if (const auto* fill = dynamic_cast<const Proc::SettingsEffectFixVertVideo*>(s)) {
            const Conf::FrameInfo frame = fill->GetFrameInfo();
            // A fill without a full target frame is left out.
            if (frame.width > 0 && frame.height > 0) {
                steps.push_back(Engine::SideFillStep{static_cast<int>(frame.width), static_cast<int>(frame.height)});
            }
        } else if (const auto* v = dynamic_cast<const Proc::SettingsEffectVignetteFilter*>(s)) {
            // The colour contributes only its alpha, scaled from 0..255 to 0..1: an alpha of 51
            // gives 0.2.
            steps.push_back(Engine::VignetteStep{v->GetCenterX(), v->GetCenterY(), v->GetRadius(), v->GetColor().alpha / 255.0});
        } else if (const auto* retro = dynamic_cast<const Proc::SettingsEffectRetroColors*>(s)) {
            steps.push_back(Engine::RetroStep{retro->GetMode()});
        } else if (const auto* sharp = dynamic_cast<const Proc::SettingsEffectSharpen*>(s)) {
            steps.push_back(Engine::SharpenStep{sharp->GetLevel()});
        } else if (const auto* st = dynamic_cast<const Proc::SettingsEffectStabilizer*>(s)) {
            // The conversion analyses the motion first and fills in the file.
            steps.push_back(Engine::StabilizeStep{{}, false, st->GetShakiness(), st->GetAccuracy(), st->GetStepSize(), st->GetSmoothing(),
                                                  static_cast<int>(st->GetOptimalZooming())});
        } else if (const auto* mixer = dynamic_cast<const Proc::SettingsWatermarkMixer*>(s)) {
            // Captions and pictures are placed on the edited picture, as the Output view shows
            // it: after the crop, the turns and the other edits, whatever order they were made in.
            if (mixer->IsEnabled() && mixer->GetImage())
                overlays.push_back(std::dynamic_pointer_cast<const Proc::SettingsWatermarkMixer>(entry.settings));
        } else {
            VLOG(1) << "No conversion filter for " << s->GetClassId() << "; left out";
        }
        // Runs for each edit that got past the checks above, even one that added no step, and must
        // come after the translation, since a step needs the size before its own edit.
        std::tie(size.width, size.height) = SizeAfterEdit(*s, size.width, size.height);
    }
    // Placed on the finished picture: a crop or a turn made after the overlay moves it with
    // the picture instead of cutting it away.
    for (const auto& mixer : overlays) {
        // The size here is the final one, after all the edits. Computing the place inside the loop
        // would fit it to a picture that a later crop or turn still changes.
        const OverlayPlace place = OverlayOnPicture(*mixer, size.width, size.height);
        // Alpha is clamped because the stored value may lie outside 0..255; 300 becomes 255.
        steps.push_back(Engine::OverlayStep{mixer->GetImage(), place.x, place.y, place.width, place.height,
                                            std::clamp(mixer->GetAlpha(), 0, 255)});
    }
    steps.insert(steps.end(), subtitles.begin(), subtitles.end());
    return steps;
}

std::vector<Engine::AudioStep> AudioSteps(const DataItem& item)
{
    // Steps keep the order of the entries. A volume edit that is empty adds nothing, while a noise
    // gate is added whenever it is present.
    std::vector<Engine::AudioStep> steps;
    for (const auto& stream : item.GetAudioEditStreams()) {
        if (!stream)
            continue;
        for (const auto& entry : stream->GetEntries()) {
            if (const auto* v = dynamic_cast<const Proc::SettingsFilterAudioVolume*>(entry.settings.get()); v && !v->IsEmpty())
                steps.push_back(Engine::VolumeStep{v->GetGain(), v->GetNormalize()});
            else if (const auto* g = dynamic_cast<const Proc::SettingsAudioNoiseGate*>(entry.settings.get()))
                steps.push_back(Engine::NoiseGateStep{g->GetLevel(), g->GetAttack(), g->GetRelease(), g->GetHold(), g->GetRange()});
        }
        // Tested after a whole stream has been read, so a stream whose entries give no step is
        // passed over and the next one is tried.
        if (!steps.empty())
            break;  // one set of edits for all tracks: the first stream that has any
    }
    return steps;
}

std::vector<Engine::TimeSpan> KeptSpans(const DataItem& item)
{
    // An empty list means there is no cut. That is why a cut that erased everything must not
    // return one: it would read as keeping the whole item.
    std::vector<Engine::TimeSpan> keep;
    const auto cut = std::dynamic_pointer_cast<Proc::SettingsFilterCutController>(
        item.GetItemSettings(Proc::SettingsFilterCutController::CLASS_ID));
    if (!cut || !cut->IsEnabled())
        return keep;
    for (const auto& span : cut->GetKeptSpans()) {
        // Two marks mean "to the end": the explicit NO_END and any end at or beyond WHOLE_ITEM.
        // Both become the engine's open end, so a span from 2000000 to NO_END becomes 2000000 to
        // kOpenEnd.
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

}  // namespace

std::vector<Engine::VideoStep> ItemVideoSteps(const DataItem& item, int width, int height, const StepFilter& filter)
{
    // The size is followed in a local copy; callers get the steps but not the resulting size.
    Size size{width, height};
    return VideoSteps(item, size, filter);
}

std::vector<Engine::AudioStep> ItemAudioSteps(const DataItem& item) { return AudioSteps(item); }

std::vector<Engine::TimeSpan> ItemKeptSpans(const DataItem& item) { return KeptSpans(item); }

// The result holds either a job or an error, so callers must check Ok() before using the job: an
// early return leaves it partly filled. The first source decides which kinds of stream are written
// and supplies the video settings for the whole join.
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
    PresetOutput translated;
    try {
        // A preset that cannot be read is reported as an error of this item instead of throwing
        // through the caller.
        translated = ReadPresetOutput(trimmed);
    } catch (const Exception& e) {
        built.error = Fail(Proc::DATAHELPER_UNAVAILABLE, std::string("the output preset is damaged: ") + e.what());
        return built;
    }
    const auto& video = translated.video;
    const auto& audio = translated.audio;
    const AVOutputFormat* muxer = Conf::FindMuxer(translated.container);
    if (!muxer) {
        built.error = Fail(Proc::MUXER_NOT_EXISTS, "no muxer for \"" + translated.container + "\"");
        return built;
    }
    // The muxer's own name is stored, not the preset's spelling of the container.
    job.container = muxer->name;
    job.output = output;
    job.overwrite = options.overwrite;

    const DataItem& first = *sources.front();
    const MediaInfo firstInfo = first.GetMediaInfo();
    const SourceStreams firstStreams = ChosenStreams(first, firstInfo);
    // The facts come from the first source and serve both the video and the audio translation, so
    // a join gets a single set of encoder settings.
    const ClientAPI::SourceFacts facts = FactsOf(first);

    // A lossless save asks for a copy whatever the conversion setting says.
    const bool turnsByMetadata = video && video->rotation && TakesDisplayRotation(translated.container);
    // One set of settings serves all parts, so a single part that cannot be copied makes the whole
    // join re-encode. A null part also counts as not copyable.
    const bool copy = std::all_of(sources.begin(), sources.end(),
                                  [&](const auto& s) { return s && CopiesStreams(*s, trimmed, options.lossless); });
    built.copies = copy;

    // The sound's settings come from the first part that has sound: a part without it (a still
    // picture first) leaves the others theirs, and the engine refuses a join that lacks it in a part.
    MediaInfo soundInfo;
    // May point into firstInfo or soundInfo, which is why soundInfo is declared outside the loop:
    // the stream details must still exist when the audio is translated. The search stops at the
    // first part with sound, so soundInfo is not overwritten after that. With an audio-only preset
    // later parts are not searched, and a silent first part leads to the error below.
    const MediaStreamDetails* firstSound = firstStreams.audio.empty() ? nullptr : firstStreams.audio.front();
    for (std::size_t i = 1; i < sources.size() && !firstSound && video; ++i) {
        if (!sources[i])
            continue;
        soundInfo = sources[i]->GetMediaInfo();
        const SourceStreams streams = ChosenStreams(*sources[i], soundInfo);
        if (!streams.audio.empty())
            firstSound = streams.audio.front();
    }
    // Video needs a video stream in the first part; one in a later part does not count, unlike
    // sound.
    const bool wantVideo = video && firstStreams.video;
    const bool wantAudio = audio && firstSound;
    // Checked before the general test so that a silent source with an audio preset gets its own
    // error code.
    if (!video && audio && firstStreams.audio.empty()) {
        built.error = Fail(Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "the source has no audio for an audio preset");
        return built;
    }
    if (!wantVideo && !wantAudio) {
        built.error = Fail(Proc::NO_ELIGIBLE_STREAMS, "the source has no stream the preset can write");
        return built;
    }
    // The settings are given even for a copy: the engine copies only what they leave unchanged.
    if (wantVideo) {
        built.error = TranslateVideo(translated, trimmed, *firstStreams.video, facts, job.video);
        if (!built.Ok())
            return built;
        // Set after the translation, which fills the same job.video. The display rotation flag is
        // given only when copying, where the pixels are not touched and a turn can only be written
        // as metadata.
        job.video.copy = copy;
        job.video.turnsAsDisplayRotation = copy && turnsByMetadata;
        job.video.toneMapHdr = IsDevicePreset(first.GetPreset().get());
    }
    if (wantAudio) {
        built.error = TranslateAudio(translated, trimmed, *firstSound, facts, job.audio);
        if (!built.Ok())
            return built;
        job.audio.copy = copy;
    }

    for (const auto& source : sources) {
        const MediaInfo info = source->GetMediaInfo();
        const SourceStreams streams = ChosenStreams(*source, info);
        Engine::JobInput in;
        in.path = source->GetSourcePath();
        // A joined part without a video stream is marked with kNoStream here instead of ending the
        // build.
        in.videoStream = wantVideo && streams.video ? static_cast<int>(streams.video->sourceIndex) : Engine::kNoStream;
        in.audioStreams.clear();
        if (wantAudio)
            for (const MediaStreamDetails* a : streams.audio)
                in.audioStreams.push_back(static_cast<int>(a->sourceIndex));
        // The track number counts from 1 and 0 means none, hence the minus one: track 2 takes
        // subtitles[1]. A number past the end of the list is ignored, and an output without video
        // gets no subtitle track.
        if (const std::uint32_t track = source->GetOutputSubtitleTrack(); track > 0 && wantVideo) {
            const auto subtitles = source->GetSubtitleStreamsInfo();
            if (track <= subtitles.size())
                in.subtitleStreams.push_back(static_cast<int>(subtitles[track - 1].sourceIndex));
        }
        // A still picture has no length of its own, so it is shown for the length the item is to
        // have in the output; other sources carry their measured duration. Negative values become
        // 0 in both cases.
        if (info.isStillImage)
            in.stillDurationUs = std::max<std::int64_t>(source->GetDestinationDuration(true), 0);
        else
            in.durationUs = std::max<std::int64_t>(info.durationUs, 0);  // may be better than the container's estimate
        in.sizeAtLoad = std::max<std::int64_t>(info.fileSize, 0);
        in.filters.keep = KeptSpans(*source);
        if (wantVideo) {
            Size size;
            // The edits start from the size of the chosen stream; without one the size stays 0 by
            // 0.
            if (streams.video)
                size = {static_cast<int>(streams.video->video.width), static_cast<int>(streams.video->video.height)};
            in.filters.video = VideoSteps(*source, size, {});
            // Interlaced sources are made progressive first: every output we write is progressive,
            // and combing would survive every later scale or crop.
            if (streams.video && streams.video->video.interlaced)
                in.filters.video.insert(in.filters.video.begin(), Engine::DeinterlaceStep{});
            // Appended last, so the preset's scaling works on the finished picture, with overlays
            // and subtitles already drawn and scaled along with it. The aspect passed is that of
            // the picture after the item's edits, or 0 when this part has no video.
            if (const auto resize = PresetResize(*video, streams.video ? EditedPictureAspect(*source, *streams.video) : 0))
                in.filters.video.push_back(*resize);
        }
        if (wantAudio)
            in.filters.audio = AudioSteps(*source);
        // A DVD title is its parts one after the other.
        const auto parts = source->GetSourceParts();
        // An item without a list of parts is a plain file and becomes one input; otherwise each
        // part becomes an input of its own, in order.
        if (parts.empty()) {
            job.inputs.push_back(std::move(in));
        } else {
            for (const auto& part : parts) {
                // Every part starts as a copy of the item's input, so all share the same stream
                // choice and the same video and audio steps.
                Engine::JobInput p = in;
                p.path = part;
                p.durationUs = 0;  // the item's length and size are the whole title's
                p.sizeAtLoad = 0;
                p.filters.keep.clear();
                job.inputs.push_back(std::move(p));
            }
        }
    }
    return built;
}

// Returns the wanted path when it is free, or when it may be overwritten and is not one of the
// sources; otherwise a numbered name beside it.
ioPath FreeOutputPath(const ioPath& output, bool overwrite, const std::vector<ioPath>& sources)
{
    if (!output.exists())
        return output;
    // Comparing identities as well as paths catches a source reached by another spelling or a
    // link. If the output's identity cannot be read, only equal paths count.
    const auto file = Core::GetFileIdentity(output);
    const bool isSource = std::any_of(sources.begin(), sources.end(),
                                      [&](const ioPath& s) { return s == output || (file && Core::GetFileIdentity(s) == file); });
    // Overwriting does not extend to a source: the conversion would destroy the file it is
    // reading.
    if (overwrite && !isSource)
        return output;
    const std::string stem = output.stem().utf8string();
    const std::string ext = output.extension().utf8string();
    for (int n = 1;; ++n) {
        // The number goes between stem and extension, starting at 1: with clip.mp4 and clip_1.mp4
        // both present, the result is clip_2.mp4.
        ioPath candidate = output.parent_path() / ioPath(stem + "_" + std::to_string(n) + ext);
        if (!candidate.exists())
            return candidate;
    }
}

}  // namespace Tavrin::Runner
