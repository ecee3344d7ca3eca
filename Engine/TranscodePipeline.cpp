/*
 * Turns a TranscodeJob into one output file, by copying packets where nothing changes the streams
 * and by re-encoding otherwise. Run sends a job with an encoder and a StabilizeStep lacking its
 * motions file through RunStabilised, which calls RunOnce for each input to analyse and then for
 * the real output; other jobs go straight to RunOnce. RunOnce calls Convert and turns its
 * exceptions into a result code. Convert opens the sources, settles the tracks, chooses copy or
 * encode, and commits the file last. All passes share the one RunControl, through which Pause,
 * Resume and Abort reach them.
 */
#include "Engine/TranscodePipeline.h"

#include "Engine/Details/Chapters.h"
#include "Engine/Details/CopyPass.h"
#include "Engine/Details/EncodePass.h"
#include "Engine/Details/FileTags.h"
#include "Engine/Details/Muxer.h"
#include "Engine/Details/OutputCheck.h"
#include "Engine/Details/OutputFile.h"
#include "Engine/Details/RunControl.h"
#include "Engine/Details/SourceSet.h"
#include "Engine/EngineException.h"
#include "Engine/FilterGraphBuilder.h"
#include "Engine/HdrOutput.h"
#include "Engine/SubtitleFileText.h"

#include <glog/logging.h>

#include <cstring>
#include <variant>

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine {
namespace {

// True when a step changes the frames, which rules out a copy. A step whose filter text is empty
// counts as no edit; super-resolution counts without its text being asked for. With exceptTurns
// the transposes are passed over, because the display matrix can carry them.
bool EditsVideo(const JobInput& in, bool exceptTurns)
{
    for (const auto& s : in.filters.video)
        if (std::holds_alternative<SuperResolutionStep>(s)
            || (!(exceptTurns && std::holds_alternative<TransposeStep>(s)) && !FilterGraphBuilder::VideoStepText(s).empty()))
            return true;
    return false;
}

int QuarterTurns(const JobInput& in)
{
    int turns = 0;
    for (const auto& s : in.filters.video)
        if (const auto* t = std::get_if<TransposeStep>(&s))
            turns += t->quarterTurns;
    // The remainder of a negative sum is negative in C++, so 4 is added and the remainder taken
    // again: -1 gives 3, and turns of 3 and 2 add up to 5 and give 1.
    return ((turns % 4) + 4) % 4;
}

// The muxers that write a track's display matrix.
bool TakesDisplayMatrix(const AVOutputFormat* format)
{
    for (const char* name : {"mp4", "mov", "3gp", "3g2", "ipod", "psp"})
        if (std::strcmp(format->name, name) == 0)
            return true;
    return false;
}

// As for video, a step that yields no filter text does not stand in the way of a copy.
bool EditsAudio(const JobInput& in)
{
    for (const auto& s : in.filters.audio)
        if (!FilterGraphBuilder::AudioStepText(s).empty())
            return true;
    return false;
}

// True when the size, pixel format, tone mapping and frame rate asked for are those the source
// already has; a setting left unset matches any source.
bool KeepsVideo(const VideoEncoding& video, const AVStream& source)
{
    const AVCodecParameters* par = source.codecpar;
    // A 1920x1080 track shown with a quarter turn plays as 1080x1920, so a job asking for
    // 1080x1920 keeps it and one asking for 1920x1080 does not. A width of 0 skips the size test
    // altogether.
    const bool sideways = Details::DisplayQuarterTurns(&source) % 2 == 1;  // the size as it plays
    if (video.width != 0 && (video.width != (sideways ? par->height : par->width) || video.height != (sideways ? par->width : par->height)))
        return false;
    if (!video.pixelFormat.empty() && av_get_pix_fmt(video.pixelFormat.c_str()) != par->format)
        return false;
    if (video.toneMapHdr && IsHdrTransfer(par->color_trc))
        return false;
    if (video.frameRateNum != 0) {
        // The average rate is preferred, with r_frame_rate used when it is unset. A rate that
        // stays unknown cannot be shown to match, so it counts as different. av_cmp_q compares
        // values, not terms: 50/2 equals 25/1, but 30000/1001 is not 30/1.
        const AVRational rate = source.avg_frame_rate.num > 0 && source.avg_frame_rate.den > 0 ? source.avg_frame_rate
                                                                                               : source.r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0 || av_cmp_q(rate, AVRational{video.frameRateNum, video.frameRateDen}) != 0)
            return false;
    }
    return true;
}

bool IsTextSubtitle(AVCodecID id)
{
    const AVCodecDescriptor* d = avcodec_descriptor_get(id);
    // An id without a descriptor gives null and counts as not text, so the track is not offered
    // for conversion to a text codec.
    return d && (d->props & AV_CODEC_PROP_TEXT_SUB);
}

// Tells a motion analysis pass, such as RunStabilised builds, from a pass whose output is meant to
// be kept.
bool AnalysesMotion(const TranscodeJob& job)
{
    for (const auto& in : job.inputs)
        for (const auto& step : in.filters.video)
            if (const auto* s = std::get_if<StabilizeStep>(&step); s && s->detect)
                return true;
    return false;
}

}  // namespace

struct TranscodePipeline::Impl {
    Details::RunControl control;

    void Convert(const TranscodeJob& job, const PipelineCallbacks& callbacks, TranscodeResult& result)
    {
        control.Checkpoint();
        for (const auto& in : job.inputs)
            CheckSubtitleFiles(in.filters.video);
        // libav calls this back during blocking input and output and breaks off when it returns
        // non-zero. The sources and the muxer both hold a pointer to the control, which as a
        // member outlives these locals.
        const AVIOInterruptCB interrupt{&Details::RunControl::InterruptCallback, &control};
        auto sources = Details::OpenSources(job, interrupt);
        const Details::OpenedSource& first = sources.front();

        // Declared before the muxer, so the file is closed before an unfinished one is removed.
        std::vector<ioPath> inputs;
        for (const auto& in : job.inputs)
            inputs.push_back(in.path);
        inputs.insert(inputs.end(), job.keep.begin(), job.keep.end());
        Details::OutputFile file(job.output, job.overwrite, std::move(inputs));
        Details::Muxer muxer(job.container, job.output.filename().utf8string(), file.WritePath(), interrupt);
        const AVOutputFormat* format = muxer.Format();
        // The image2 muxer is used for one picture here: it gets no sound, subtitles, tags or
        // chapters, and is never written by a copy.
        const bool singleFrame = std::strcmp(format->name, "image2") == 0;
        const bool containerHasVideo = format->video_codec != AV_CODEC_ID_NONE;
        const bool containerHasAudio = format->audio_codec != AV_CODEC_ID_NONE && !singleFrame;

        const bool wantVideo = containerHasVideo && (job.video.copy || !job.video.encoder.empty());
        const bool wantAudio = containerHasAudio && (job.audio.copy || !job.audio.encoder.empty());
        // The first source alone decides whether the output has video; when it does, the loop
        // below demands video of each other source too.
        const bool hasVideo = wantVideo && first.video >= 0;
        // A join has the tracks of the part with the most, and every part must have them all:
        // the same parts give the same answer in either order, and no sound is lost.
        size_t audioTracks = 0;
        if (wantAudio)
            for (const auto& s : sources)
                audioTracks = std::max(audioTracks, s.audio.size());
        if (!hasVideo && audioTracks == 0) {
            if (wantAudio && !wantVideo)
                ENGINE_FAIL(Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET, "the source has no audio to convert");
            ENGINE_FAIL(Proc::NO_ELIGIBLE_STREAMS, "the source has no stream this output takes");
        }
        for (const auto& s : sources) {
            const std::string name = "\"" + s.job->path.utf8string() + "\"";
            if (hasVideo && s.video < 0)
                ENGINE_FAIL(Proc::NO_VIDEO_STREAMS_FOR_VIDEO_JOIN, "the joined file " + name + " has no video");
            // Tested before the count below, which a source without sound would also fail, so that
            // it gets the more exact error. With 2 tracks in one source and 1 in another, the
            // second passes here and fails the count.
            if (s.audio.empty() && audioTracks > 0)
                ENGINE_FAIL(hasVideo ? Proc::INCONSISTENT_AUDIO_STREAMS_FOR_JOIN : Proc::NO_AUDIO_STREAMS_FOR_AUDIO_JOIN,
                            "the joined file " + name + " has no sound, another has");
            if (s.audio.size() < audioTracks)
                ENGINE_FAIL(Proc::AUDIO_STREAM_SELECTION_DEFICIT_FOR_JOIN, "the joined file " + name + " has "
                                + std::to_string(s.audio.size()) + " audio tracks, another has " + std::to_string(audioTracks));
        }

        // Subtitle tracks the container takes as they are, or (for re-encoding) as its own text codec.
        std::vector<size_t> copySubtitles, encodeSubtitles;
        if (!singleFrame) {
            // The lists hold positions in first.subtitles, not stream indexes. The first goes to
            // the copy pass, the second to the encode pass, so a text track that needs another
            // codec is only in the second.
            for (size_t s = 0; s < first.subtitles.size(); ++s) {
                const AVCodecID id = first.ctx->streams[first.subtitles[s]]->codecpar->codec_id;
                if (muxer.Takes(id)) {
                    copySubtitles.push_back(s);
                    encodeSubtitles.push_back(s);
                } else if (IsTextSubtitle(id) && muxer.TextSubtitleCodec() != AV_CODEC_ID_NONE) {
                    encodeSubtitles.push_back(s);
                } else {
                    LOG(WARNING) << "subtitle track " << s << " does not fit the container " << format->name << "; left out";
                }
            }
        }

        // A kind of stream the output lacks has no say: for sound alone, only job.audio.copy
        // counts. The tests that follow can only turn the copy off, never on again.
        bool copy = !singleFrame && (hasVideo ? job.video.copy : true) && (audioTracks ? job.audio.copy : true);
        const bool turnsByMatrix = hasVideo && job.video.turnsAsDisplayRotation && TakesDisplayMatrix(format);
        // One output track has one display matrix, so each source of a join must come to the same
        // net turn as the first: 1 and 5 quarter turns agree, 1 and 2 do not.
        const int turns = turnsByMatrix ? QuarterTurns(*first.job) : 0;
        for (const auto& s : sources) {
            // A still image has to be encoded into a run of frames to get a length.
            copy = copy && !s.still;
            if (hasVideo)
                copy = copy && !EditsVideo(*s.job, turnsByMatrix) && (!turnsByMatrix || QuarterTurns(*s.job) == turns);
            if (audioTracks)
                copy = copy && !EditsAudio(*s.job);
        }
        // Output settings equal to the source's do not change its frames.
        if (copy && hasVideo)
            copy = KeepsVideo(job.video, *first.ctx->streams[first.video]);
        // A copy shows what the source shows only where the container carries its display
        // rotation; elsewhere the frames are turned, which takes an encode.
        std::string why = "the job edits the streams";
        if (copy && hasVideo) {
            const int shown = Details::DisplayQuarterTurns(first.ctx->streams[first.video]);
            for (const auto& s : sources)
                if (Details::DisplayQuarterTurns(s.ctx->streams[s.video]) != shown)
                    copy = false;
            if (shown != 0 && !TakesDisplayMatrix(format))
                copy = false;
            // This block is entered only while a copy is still possible, so a refusal seen here is
            // its own and the reason can be replaced.
            if (!copy)
                why = "the container cannot carry the picture's display rotation";
        }
        // A sample rate or channel count of 0 accepts what the source has. Otherwise it must equal
        // that of the first source's first track: 48000 asked of a 44100 track means an encode.
        if (copy && audioTracks) {
            const AVCodecParameters* par = first.ctx->streams[first.audio[0]]->codecpar;
            copy = (job.audio.sampleRate == 0 || job.audio.sampleRate == par->sample_rate)
                && (job.audio.channels == 0 || job.audio.channels == par->ch_layout.nb_channels);
        }
        const Details::CopyLayout copyLayout{hasVideo, audioTracks, copySubtitles, turns};
        if (copy)
            copy = Details::CanCopy(sources, copyLayout, muxer, &why);
        // Falling back to an encode needs an encoder for each kind of stream in the output; a job
        // that only allowed copying ends here. The code tells a join whose parts differ from a
        // single source whose codec does not fit.
        if (!copy && ((hasVideo && job.video.encoder.empty()) || (audioTracks && job.audio.encoder.empty())))
            ENGINE_FAIL(sources.size() > 1 ? (hasVideo ? Proc::INCONSISTENT_VIDEO_STREAMS_FOR_JOIN
                                                       : Proc::INCONSISTENT_AUDIO_STREAMS_FOR_JOIN)
                                           : Proc::UNSUPPORTED_CODEC_BY_FORMAT,
                        "cannot copy the streams (" + why + ") and no encoder is given");

        // Tags and chapters have to be in the muxer's context before the header is written, hence
        // before either pass starts.
        if (!singleFrame) {
            Details::CarryFileTags(sources, muxer.Context());
            Details::CarryChapters(sources, muxer.Context());
        }
        // Joined sources play one after another, so progress is measured against the sum of their
        // lengths.
        int64_t totalUs = 0;
        for (const auto& s : sources)
            totalUs += s.OutputDurationUs();
        control.StartProgress(totalUs, callbacks.onProgress);
        LOG(INFO) << (copy ? "Copying " : "Converting ") << sources.size() << " source(s) into " << job.output;
        Details::DecodeReport report;
        if (copy)
            Details::RunCopy(sources, copyLayout, muxer, control);
        else
            report = Details::RunEncode(sources, job, Details::EncodeLayout{hasVideo, audioTracks, encodeSubtitles, singleFrame},
                                        muxer, control);
        // The motion analysis writes a scratch file nobody keeps, of its own length; the pass
        // that follows it writes the output and is checked.
        if (!AnalysesMotion(job))
            Details::CheckWrittenOutput(sources, Details::WrittenLayout{hasVideo, audioTracks, singleFrame}, muxer);
        // Reached only when the pass and the check have not thrown; until then the data is under
        // WritePath. The result takes Destination, not job.output, because the file may have been
        // given another name.
        file.Commit();
        control.FinishProgress();
        result.output = ioPath::from(file.Destination());
        result.copied = copy;
        result.damagedFrames = report.damaged;
        result.decodeError = report.firstError;
        result.inputDurationsUs = report.sourceDurationsUs;
        // A copy leaves the report as constructed. The resize gives the caller one entry per
        // source in any case, with 0 where the report had none.
        result.inputDurationsUs.resize(sources.size(), 0);
    }
};

TranscodePipeline::TranscodePipeline() : m_impl(MakePropagateConst<Impl>()) {}
TranscodePipeline::~TranscodePipeline() = default;

namespace {

// The stabilised steps of an input still without their motions file.
std::vector<StabilizeStep*> PendingStabilisation(JobInput& in)
{
    // The pointers lead into in.filters.video, so they hold only as long as no step is added to or
    // removed from it.
    std::vector<StabilizeStep*> steps;
    for (auto& step : in.filters.video)
        if (auto* s = std::get_if<StabilizeStep>(&step); s && s->motionsFile.empty())
            steps.push_back(s);
    return steps;
}

}  // namespace

TranscodeResult TranscodePipeline::Run(const TranscodeJob& job, const PipelineCallbacks& callbacks)
{
    bool stabilised = false;
    for (const auto& in : job.inputs)
        for (const auto& step : in.filters.video)
            if (const auto* s = std::get_if<StabilizeStep>(&step); s && s->motionsFile.empty())
                stabilised = true;
    // Without a video encoder no frames are moved, so an output of sound alone is spared the
    // analysis.
    if (stabilised && !job.video.encoder.empty())
        return RunStabilised(job, callbacks);
    return RunOnce(job, callbacks);
}

// Works on a copy of the job: each input with pending steps is analysed into a motions file, the
// steps are pointed at it, and the edited job is then run as a whole.
TranscodeResult TranscodePipeline::RunStabilised(const TranscodeJob& job, const PipelineCallbacks& callbacks)
{
    // The motions go to a private folder of this run (0700), removed with it.
    QTemporaryDir folder;
    TranscodeResult failed;
    if (!folder.isValid()) {
        failed.code = Proc::CAN_NOT_CREATE_OUTPUT_FILE;
        failed.description = "no folder for the stabilisation pass";
        return failed;
    }
    TranscodeJob edited = job;
    // One share per input and one for the final pass. An input without pending steps keeps its
    // share, so the percentage jumps over it.
    const size_t passes = edited.inputs.size() + 1;
    size_t pass = 0;
    // Each pass is its share of one progress from 0 to 100.
    auto share = [&](size_t index) {
        PipelineCallbacks c;
        // The callbacks are captured by reference, so this function is valid only while
        // RunStabilised runs; the index and the number of passes are copied.
        if (callbacks.onProgress)
            c.onProgress = [&callbacks, index, passes](const TranscodeProgress& p) {
                TranscodeProgress q = p;
                // With two inputs there are 3 passes: the second one at 50 gives (100 + 50) / 3 =
                // 50, and the last one at 100 gives (200 + 100) / 3 = 100.
                q.percent = static_cast<int>((index * 100 + static_cast<size_t>(std::clamp(p.percent, 0, 100))) / passes);
                // The pass's own estimate leaves out the passes still to come, so it is not handed
                // on.
                q.remainingSeconds = -1;
                callbacks.onProgress(q);
            };
        return c;
    };
    for (size_t i = 0; i < edited.inputs.size(); ++i, ++pass) {
        JobInput& in = edited.inputs[i];
        const auto pending = PendingStabilisation(in);
        if (pending.empty())
            continue;
        // Numbered by input, so that the analyses of a join do not overwrite each other.
        const std::string motions = QDir(folder.path()).filePath(QString("motions%1.trf").arg(i)).toStdString();
        for (StabilizeStep* s : pending)
            s->motionsFile = motions;
        // The first pass sees the frames as the transform will: the steps before it, then the analysis.
        TranscodeJob detect;
        // Copied after the steps got their path, so the analysis writes to the file that the final
        // pass reads. The kept spans are copied as well, so both passes work on the same cuts.
        JobInput analysed = in;
        analysed.audioStreams.clear();
        analysed.subtitleStreams.clear();
        analysed.filters.audio.clear();
        analysed.filters.video.clear();
        for (const auto& step : in.filters.video) {
            if (const auto* s = std::get_if<StabilizeStep>(&step)) {
                // Only this copy is marked as the first pass; the step in the edited job stays as
                // it is and moves the frames later.
                StabilizeStep d = *s;
                d.detect = true;
                analysed.filters.video.push_back(d);
                break;
            }
            analysed.filters.video.push_back(step);
        }
        // Placed behind the analysis, which so sees the frames at full size, while the raw video
        // written has only 4 pixels a frame.
        analysed.filters.video.push_back(ResizeStep{ResizeMode::Custom, 2, 2});  // the pictures themselves are not kept
        detect.inputs.push_back(std::move(analysed));
        detect.output = ioPath::from(QDir(folder.path()).filePath(QString("detect%1.nut").arg(i)));
        detect.container = "nut";
        detect.video.encoder = "rawvideo";
        detect.video.threads = job.video.threads;
        VLOG(1) << "Stabilisation: analysing the motion of " << in.path;
        const TranscodeResult analysedResult = RunOnce(detect, share(pass));
        // A failed or stopped analysis ends the whole run with its own result, and no later pass
        // starts.
        if (!analysedResult.Succeeded())
            return analysedResult;
    }
    // The folder is a local of this method, so the motions files last until this pass has
    // returned.
    return RunOnce(edited, share(passes - 1));
}

TranscodeResult TranscodePipeline::RunOnce(const TranscodeJob& job, const PipelineCallbacks& callbacks)
{
    TranscodeResult result;
    // std::bad_alloc derives from std::exception, so its handler has to stand before the general
    // one to be reached.
    try {
        m_impl->Convert(job, callbacks, result);
    } catch (const EngineException& e) {
        result.code = CodeOf(e);
        result.description = e.GetDescription();
        result.decodeError = LibavErrorOf(e);
        result.failedFile = FailedFileOf(e);
    } catch (const std::bad_alloc&) {
        result.code = Proc::MEMORY_ENCODER_NOT_ENOUGH;
        result.description = "out of memory";
    } catch (const std::exception& e) {
        result.code = Proc::TRANSCODING_EXCEPTION;
        result.description = e.what();
    }
    // An abort can surface as a failed read or write; it is still an abort.
    if (!result.Succeeded() && m_impl->control.IsAborted()) {
        // Only a failed run is relabelled: one that finished before the abort took hold stays a
        // success. The other fields keep what the exception gave.
        result.code = Proc::OPERATION_ABORTED;
        result.description = "the conversion was stopped";
    }
    // Damage does not make the run fail; it is tested before plain success so that it is logged as
    // a warning. A stop is asked for, so it is logged as information only.
    if (result.Succeeded() && result.damagedFrames > 0)
        LOG(WARNING) << "Converted into " << result.output << " from a damaged source: " << result.damagedFrames
                     << " packets or frames did not decode cleanly (" << Details::AvErrorText(result.decodeError) << ")";
    else if (result.Succeeded())
        LOG(INFO) << (result.copied ? "Copied into " : "Converted into ") << result.output;
    else if (result.code == Proc::OPERATION_ABORTED)
        LOG(INFO) << "Stopped converting " << job.output;
    else
        LOG(WARNING) << "Converting " << job.output << " failed: " << Proc::TranscodingErrorName(result.code) << ": " << result.description;
    return result;
}

// Run returns only when the conversion has ended, so these calls come from another thread or from
// a callback.
void TranscodePipeline::Pause() { m_impl->control.Pause(); }
void TranscodePipeline::Resume() { m_impl->control.Resume(); }
void TranscodePipeline::Abort() { m_impl->control.Abort(); }
bool TranscodePipeline::IsPaused() const { return m_impl->control.IsPaused(); }

}  // namespace Tavrin::Engine
