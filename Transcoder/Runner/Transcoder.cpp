/*
 * Runs conversions and subtitle extractions one at a time on a worker thread and tells the
 * listener of item changes, total progress and one result per run. Launch claims the state and
 * starts the thread; RunBatch plans units, weighs them, converts them in order with a new pipeline
 * each and ends in Finish. Both threads share a RunnerState, whose mutex guards the flags, the
 * callbacks and the pointer to the running pipeline. Callbacks are copied under that mutex and
 * called after its release, because it is not recursive and they may call Stop or Start
 * themselves.
 */
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/StreamCopy.h"

#include "Conf/IFormatFile.h"
#include "Engine/SubtitleExtractor.h"
#include "Engine/TranscodePipeline.h"
#include "Util/ConversionMemory.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/Runner/ProgressMeter.h"
#include "Transcoder/Runner/WorkEstimate.h"
#include "Transcoder/TranscoderModel.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Tavrin {

namespace {

// Codes of DataItem::SetUsedAcceleration.
constexpr std::uint32_t kUsedQuickpass = 1;
constexpr std::uint32_t kUsedNone = 0;

}  // namespace

// Everything the runner's thread touches; the thread holds it too, so a runner destroyed
// from its own callback leaves it valid until the thread ends.
struct RunnerState {
    TranscoderModel& model;
    Transcoder::PipelineFactory factory;

    // Pause and Resume call the meter while they hold this mutex, and the meter locks one of its
    // own. The order is therefore this mutex first, and nothing may take it from inside the meter.
    mutable std::mutex mutex;
    std::condition_variable cv;
    Transcoder::ItemChangedCallback onItem;
    Transcoder::ResultCallback onResult;
    Transcoder::TotalProgressCallback onProgress;
    ioPath temporaryDir;
    bool overwrite = false;
    bool running = false;
    // False from the moment Launch claims the run until the thread object is stored. The worker
    // waits for it before it does anything that could call back.
    bool startReturned = false;
    // Stays set after the run so that Finish can read it; the next Launch clears it.
    bool stopRequested = false;
    bool aborted = false;   // final
    bool discarded = false; // the runner is gone: call nobody
    bool paused = false;
    // Borrowed from RunPipeline, which owns the pipeline. It is set and cleared under the mutex,
    // so whoever holds the mutex and finds it non-null may call it.
    Engine::ITranscodePipeline* current = nullptr;
    Runner::ProgressMeter meter;

    explicit RunnerState(TranscoderModel& m, Transcoder::PipelineFactory f) : model(m), factory(std::move(f)) {}

    // Takes the mutex itself, so it must not be called with the mutex held.
    bool StopRequested() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return stopRequested;
    }

    // A callback copied just before discarded was set still runs once; the destructor waits for it
    // by joining the thread, unless it is itself running inside that callback.
    void ItemChanged(std::uint32_t uid)
    {
        Transcoder::ItemChangedCallback cb;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (discarded)
                return;
            cb = onItem;
        }
        if (cb)
            cb(uid);
    }

    void Progress(const Runner::ProgressMeter::Report& report)
    {
        Transcoder::TotalProgressCallback cb;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (discarded)
                return;
            cb = onProgress;
        }
        if (cb)
            cb(report.percent, report.remainingSeconds);
    }

    // The condition is checked before the first wait, so a notification sent before the worker
    // gets here is not lost.
    void WaitForStartToReturn()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return startReturned; });
    }

    // Ends a run of either kind. A stop request outweighs what was achieved: if Stop comes after
    // the last of three items finished but before this lock, the result is aborted and not a
    // success, though it still lists the three outputs.
    void Finish(Transcoder::TranscondingResult result)
    {
        Transcoder::ResultCallback cb;
        {
            std::lock_guard<std::mutex> lock(mutex);
            result.aborted = result.aborted || stopRequested;
            if (result.aborted)
                result.success = false;
            // Cleared before the callback is called, so that the callback can start the next run;
            // Launch would ignore it otherwise.
            running = false;
            if (!discarded)
                cb = onResult;
        }
        LOG(INFO) << "Conversion run ended: " << (result.aborted ? "aborted" : result.success ? "succeeded" : "with failures")
                  << ", " << result.outputs.size() << " output(s)";
        if (cb)
            cb(result);
    }

    // Runs one job on a new pipeline that Pause, Resume and Stop reach.
    Engine::TranscodeResult RunPipeline(const Engine::TranscodeJob& job, const std::function<void(int)>& onItemPercent)
    {
        // Declared ahead of the pipeline, so it is destroyed after it: locals go in reverse order.
        const Util::ConversionMemory handedBack;
        std::unique_ptr<Engine::ITranscodePipeline> pipeline = factory ? factory() : std::make_unique<Engine::TranscodePipeline>();
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Publishing the pipeline and reading the flags happen under one lock. A Pause or Stop
            // that came while no pipeline was current is applied here, and one that comes later
            // finds the pointer, so none falls in between.
            current = pipeline.get();
            if (paused)
                pipeline->Pause();
            if (stopRequested)
                pipeline->Abort();
        }
        Engine::PipelineCallbacks callbacks;
        callbacks.onProgress = [&](const Engine::TranscodeProgress& p) { onItemPercent(p.percent); };
        Engine::TranscodeResult result = pipeline->Run(job, callbacks);
        {
            // The pointer goes before the pipeline is destroyed on return; a Stop arriving in
            // between would otherwise call a dead object.
            std::lock_guard<std::mutex> lock(mutex);
            current = nullptr;
        }
        return result;
    }

    // One output file. In a plain batch the target is also its own single source; in join mode the
    // target is the model's joined item and the sources are the listed items.
    struct Unit {
        std::shared_ptr<DataItem> target;               // holds status, output path and preset
        std::vector<std::shared_ptr<DataItem>> sources;  // converted into the target's output
        bool lossless = false;
    };

    // Null and invalid items drop out first, and joining is decided by what is left. Of three
    // items in join mode, one invalid leaves a joined unit of two sources, while two invalid leave
    // an ordinary unit for the remaining item.
    std::vector<Unit> PlanUnits(const std::vector<std::shared_ptr<DataItem>>& items) const
    {
        std::vector<std::shared_ptr<DataItem>> valid;
        for (const auto& item : items)
            if (item && item->IsValidForTranscoding())
                valid.push_back(item);
        std::vector<Unit> units;
        const bool lossless = model.IsLosslessConversionEnabled();
        if (model.IsJoinModeEnabled() && valid.size() > 1) {
            // A joined output may copy streams only when all inputs share one format, whatever the
            // setting says. If the model has no joined item, the plan stays empty.
            if (auto joined = model.GetItemByUid(model.GetJoinedItemUid()))
                units.push_back({joined, valid, lossless && model.AreAllInputFormatsEqual()});
            return units;
        }
        for (const auto& item : valid)
            units.push_back({item, {item}, lossless});
        return units;
    }

    // Why a unit is encoded although the lossless conversion is on.
    std::string CopyRefusalOf(const Unit& unit, const TrimmedPreset& preset) const
    {
        // Used for the log only. The checks go from the whole unit to its single sources and the
        // first reason found is returned, so further reasons may exist.
        if (unit.sources.size() > 1 && !model.AreAllInputFormatsEqual())
            return "the joined files differ in container, codecs, frame size or sound";
        for (const auto& source : unit.sources)
            if (std::string why = CopyRefusal(*source, preset); !why.empty())
                return why;
        return "the engine found the streams not to be copied as they are";
    }

    static double WeightOf(const Unit& unit) { return Runner::EstimateWork(unit.sources, PresetOf(unit), unit.lossless); }

    static TrimmedPreset PresetOf(const Unit& unit)
    {
        // The target's own preset comes first. A target without one, such as a joined item, takes
        // the preset of its first source, and the weight and the job both use this same choice.
        TrimmedPreset preset = unit.target->GetTrimmedPreset();
        if (preset.IsEmpty() && !unit.sources.empty())
            preset = unit.sources.front()->GetTrimmedPreset();
        return preset;
    }

    // Every source of the batch and of the list: no output may replace one, whatever the
    // overwrite setting, or an item would read another's output instead of its source.
    std::vector<ioPath> TakenSources(const std::vector<Unit>& units) const
    {
        std::vector<ioPath> taken = model.GetSourcePaths();  // a listed DVD's parts among them
        for (const Unit& unit : units)
            for (const auto& s : unit.sources)
                taken.push_back(s->GetSourcePath());
        return taken;
    }

    // Converts one unit; false when it failed.
    bool Convert(const Unit& unit, const std::vector<ioPath>& taken, std::vector<ioPath>& outputs, bool& abortedHere)
    {
        DataItem& target = *unit.target;
        const std::uint32_t uid = target.GetUid();
        bool overwriteNow;
        {
            // Read once per unit: a change of the setting during a conversion takes effect from
            // the next unit on.
            std::lock_guard<std::mutex> lock(mutex);
            overwriteNow = overwrite;
        }
        // The old error and progress are cleared before the status changes and before the listener
        // is told, so it does not see a converting item with an earlier error.
        target.SetProcessingError(Proc::ProcessingError());
        target.SetProgress(0);
        target.SetStatus(DataItemStatusConverting);
        ItemChanged(uid);

        const TrimmedPreset preset = PresetOf(unit);
        const ioPath chosen = target.GetOutputPath();
        // An empty path is passed on unchanged. Any other may be swapped for a free name, which is
        // stored in the target at once so that the item shows where it is being written.
        const ioPath output = chosen.empty() ? chosen : Runner::FreeOutputPath(chosen, overwriteNow, taken);
        if (output != chosen) {
            VLOG(1) << "\"" << chosen << "\" exists; writing \"" << output << "\"";
            target.SetOutputPath(output);
        }
        Runner::BuiltJob built = Runner::BuildJob(unit.sources, preset, output, {unit.lossless, overwriteNow});
        // The pipeline gets the same list of sources that the choice of name respected.
        built.job.keep = taken;
        Engine::TranscodeResult result;
        if (!built.Ok()) {
            // A job that could not be built is turned into a failed result, so it goes through the
            // same failure branch below as an error of the engine.
            result.code = built.error.GetErrorCode();
            result.description = built.error.GetErrorDescription();
        } else {
            VLOG(1) << "Converting item " << uid << " into \"" << output << "\"" << (built.copies ? ", copying the streams" : "");
            if (!built.copies && model.IsLosslessConversionEnabled())
                LOG(INFO) << "No lossless copy for item " << uid << ": " << CopyRefusalOf(unit, preset);
            // Set a second back so that the first progress call already notifies the listener.
            // After that, notices are at least 250 ms apart: calls at 0, 100 and 260 ms give
            // notices at 0 and 260, while the item's own percentage is stored on every call.
            auto lastItemReport = std::chrono::steady_clock::now() - std::chrono::seconds(1);
            result = RunPipeline(built.job, [&](int percent) {
                target.SetProgress(percent);
                // The meter sets its own pace for the total and returns nothing when no report is
                // due, independently of the item's 250 ms limit.
                if (auto report = meter.ItemProgress(percent))
                    Progress(*report);
                const auto now = std::chrono::steady_clock::now();
                if (now - lastItemReport >= std::chrono::milliseconds(250)) {
                    lastItemReport = now;
                    ItemChanged(uid);
                }
            });
        }

        bool ok = true;
        // Three endings: finished, stopped and failed. An aborted code counts as stopped only if a
        // stop was really requested; without a request it is a failure. A stopped unit still
        // returns true, so it does not mark the batch as failed.
        if (result.Succeeded()) {
            UpdateDurations(unit, result);
            target.SetProgress(100);
            // What the engine did: a planned copy it could not make was encoded.
            target.SetUsedAcceleration(result.copied ? kUsedQuickpass : kUsedNone);
            VLOG(1) << "Item " << uid << " written into \"" << result.output << "\"" << (result.copied ? " by stream copy" : " by encoding");
            // The path comes from the result, not from the plan, so the item and the list of
            // outputs name the file the engine reports.
            target.SetOutputPath(result.output);
            target.SetStatus(DataItemStatusFinished);
            outputs.push_back(result.output);
        } else if (result.code == Proc::OPERATION_ABORTED && StopRequested()) {
            // Stopped, not failed: the item can be converted again.
            abortedHere = true;
            target.SetProgress(0);
            target.SetStatus(DataItemStatusReady);
        } else {
            ok = false;
            LOG(WARNING) << "Item " << uid << " failed (" << result.code << "): " << result.description;
            target.SetProcessingError(Proc::ProcessingError(result.code, result.description, built.error.GetCodecID(), result.failedFile));
            // Whoever cleans up after a failed item removes its output path. The engine has
            // removed its own partial file, so a file still there is the user's.
            if (!output.empty() && output.exists())
                target.SetOutputPath(Runner::FreeOutputPath(output, false));
            target.SetStatus(DataItemStatusConversionError);
        }
        ItemChanged(uid);
        return ok;
    }

    // The items take the lengths the conversion found where theirs are far off: the container
    // only estimated them. Small differences are the output's frame rounding.
    static void UpdateDurations(const Unit& unit, const Engine::TranscodeResult& result)
    {
        // Durations are matched to sources by position, which makes sense only when the counts
        // agree.
        if (result.inputDurationsUs.size() != unit.sources.size())
            return;  // DVD parts: one item, several inputs
        for (std::size_t i = 0; i < unit.sources.size(); ++i) {
            DataItem& item = *unit.sources[i];
            const std::int64_t seen = result.inputDurationsUs[i];
            const std::int64_t known = item.GetSourceDuration();
            // The tolerance is one second or a tenth of the known length, whichever is larger. For
            // a known 60 s it is 6 s, so 65 s changes nothing and 67 s is taken over; for a known
            // 5 s it is 1 s. A length of zero or less means none was found and is ignored.
            if (seen > 0 && std::llabs(seen - known) > std::max<std::int64_t>(1000000, known / 10)) {
                LOG(INFO) << "Item " << item.GetUid() << " lasts " << seen << " us, not " << item.GetSourceDuration();
                item.UpdateSourceDuration(seen);
            }
        }
    }

    // What an earlier batch left on the items this one converts ("Finished", an error) is
    // not this batch's result: they wait as ready until their turn.
    void ResetForNewBatch(const std::vector<Unit>& units)
    {
        // A plain unit's target is its own source and is listed once; in join mode the sources are
        // added to the joined item.
        std::vector<std::shared_ptr<DataItem>> reset;
        for (const Unit& unit : units) {
            reset.push_back(unit.target);
            for (const auto& s : unit.sources)
                if (s != unit.target)
                    reset.push_back(s);
        }
        for (const auto& item : reset) {
            // Items that are already ready and without error are left alone, which spares the
            // listener a notice for each of them.
            if (item->GetStatus() == DataItemStatusReady && item->GetProcessingError().GetErrorCode() == 0)
                continue;
            item->ResetToReady();
            ItemChanged(item->GetUid());
        }
    }

    // The order matters: items are reset before any is converted, the meter needs its weights
    // before the first percentage, and the taken paths are gathered before the first output name
    // is chosen, so that an early unit cannot claim the source of a later one.
    void RunBatch(const std::vector<std::shared_ptr<DataItem>>& items)
    {
        WaitForStartToReturn();
        const std::vector<Unit> units = PlanUnits(items);
        ResetForNewBatch(units);
        std::vector<double> weights;
        for (const auto& u : units)
            weights.push_back(WeightOf(u));
        // The weights stand in the order of the units. NextUnit below follows every Convert,
        // failed ones included, to keep the meter's position in step with the loop.
        meter.Begin(weights);
        const std::vector<ioPath> taken = TakenSources(units);
        Transcoder::TranscondingResult result;
        bool failed = false, abortedHere = false;
        for (const Unit& unit : units) {
            // Units not yet begun when a stop comes are not touched and keep the ready state they
            // were given above.
            if (StopRequested())
                break;
            if (!Convert(unit, taken, result.outputs, abortedHere))
                failed = true;
            meter.NextUnit();
        }
        // The closing report is sent even when some items failed, but not for a stopped run.
        if (!StopRequested())
            Progress(meter.Finished());
        // This covers a stop that hit a unit at work. A stop between two units is added by Finish
        // from stopRequested.
        result.aborted = abortedHere;
        result.success = !failed;
        Finish(std::move(result));
    }

    // Every path ends in Finish, so a bad index, a failed extraction or an early stop also gives
    // its one result. Neither the item's status nor the meter is touched.
    void RunSubtitles(const std::shared_ptr<DataItem>& item, std::uint32_t trackIndex, const ioPath& target,
                      const std::string& format)
    {
        WaitForStartToReturn();
        Transcoder::TranscondingResult result;
        const auto tracks = item ? item->GetSubtitleStreamsInfo() : std::vector<ModelStreamInfo>();
        // SRT is the fallback: any format other than ASS and SSA, an unknown one included, is
        // written as SRT.
        Engine::SubtitleFormat f = Engine::SubtitleFormat::Srt;
        if (format == Conf::IFormatFile::FORMAT_ASS)
            f = Engine::SubtitleFormat::Ass;
        else if (format == Conf::IFormatFile::FORMAT_SSA)
            f = Engine::SubtitleFormat::Ssa;
        // A null item has an empty track list, so any index fails here and the item is not
        // dereferenced further down.
        if (trackIndex >= tracks.size()) {
            LOG(WARNING) << "No subtitle track " << trackIndex << " to extract";
        } else if (!StopRequested()) {
            bool overwriteNow;
            {
                std::lock_guard<std::mutex> lock(mutex);
                overwriteNow = overwrite;
            }
            // As for conversions: an existing file is kept unless overwriting is on, and a source never is replaced.
            std::vector<ioPath> taken = model.GetSourcePaths();
            taken.push_back(item->GetSourcePath());
            const ioPath output = Runner::FreeOutputPath(target, overwriteNow, taken);
            if (output != target)
                VLOG(1) << "\"" << target << "\" exists; writing \"" << output << "\"";
            // The caller's index counts subtitle tracks only; the extractor gets the sourceIndex
            // stored with that track.
            const Engine::TranscodeResult r = Engine::ExtractSubtitles(
                item->GetSourcePath(), static_cast<int>(tracks[trackIndex].sourceIndex), output, f, overwriteNow);
            if (r.Succeeded()) {
                result.success = true;
                result.outputs.push_back(r.output);
            } else {
                LOG(WARNING) << "Subtitle extraction failed (" << r.code << "): " << r.description;
            }
        }
        Finish(std::move(result));
    }
};

// The side owned by the Transcoder. The worker holds its own reference to the state but none to
// this struct, which may therefore go first.
struct Transcoder::Impl {
    std::shared_ptr<RunnerState> state;
    std::thread worker;

    // Must be called without the mutex: the worker needs it to finish, so joining with it held
    // would block both for good.
    void JoinWorker()
    {
        if (!worker.joinable())
            return;
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();  // called from our own callback; the thread holds the state
        else
            worker.join();
    }

    // Starts body on a new thread, or does nothing if a run is going on or the runner was aborted.
    // The check and the claim share one lock, so of two callers at the same time only one starts.
    template <class Body>
    void Launch(Body body)
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (state->running || state->aborted)
                return;
            state->running = true;
            state->startReturned = false;
            state->stopRequested = false;
        }
        JoinWorker();  // the previous run has reported; its thread is ending
        // The thread copies the shared pointer to the state and the body, so nothing it uses
        // depends on this call's locals.
        worker = std::thread([s = state, body] { body(*s); });
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // Set only after worker has been assigned. A callback that starts the next run goes
            // through JoinWorker, which would otherwise read the thread object while it is still
            // being written.
            state->startReturned = true;
        }
        state->cv.notify_all();
    }

    // A final stop is remembered even when nothing is running. Otherwise a request without a run
    // changes nothing, so it cannot spoil a later one.
    void RequestStop(bool final)
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (final)
            state->aborted = true;
        if (!state->running)
            return;
        state->stopRequested = true;
        // With no pipeline current, the flag alone does the work: RunBatch checks it before each
        // unit and RunPipeline before each run.
        if (state->current)
            state->current->Abort();
        // A stopped run does not stay paused, or the flag would carry over into the next run's
        // first pipeline.
        if (state->paused) {
            state->paused = false;
            state->meter.Resume();
        }
    }
};

Transcoder::Transcoder(TranscoderModel& model, PipelineFactory factory) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->state = std::make_shared<RunnerState>(model, std::move(factory));
}

// The order matters: discarded is set first, so that the ending which the stop brings about
// reports to nobody, and only then is the thread awaited.
Transcoder::~Transcoder()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->state->mutex);
        m_impl->state->discarded = true;
    }
    m_impl->RequestStop(true);
    m_impl->JoinWorker();
}

void Transcoder::SetTemporaryDir(const ioPath& dir)
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    m_impl->state->temporaryDir = dir;
}

void Transcoder::SetOverwriteExistingFiles(bool overwrite)
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    m_impl->state->overwrite = overwrite;
}

void Transcoder::SetItemChangedCallback(ItemChangedCallback callback)
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    m_impl->state->onItem = std::move(callback);
}

void Transcoder::SetTranscondingResultCallback(ResultCallback callback)
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    m_impl->state->onResult = std::move(callback);
}

void Transcoder::SetTotalProgressCallback(TotalProgressCallback callback)
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    m_impl->state->onProgress = std::move(callback);
}

// The same test as in Launch, which repeats it under its own lock; with several callers, a true
// answer may be outdated by the time Start is called.
bool Transcoder::ReadyToStart() const
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    return !m_impl->state->running && !m_impl->state->aborted;
}

void Transcoder::Start(const std::vector<std::shared_ptr<DataItem>>& items)
{
    // The list is copied into the body, so the caller may change its own vector at once; the items
    // themselves are shared.
    m_impl->Launch([items](RunnerState& s) { s.RunBatch(items); });
}

void Transcoder::ExtractSubtitles(const std::shared_ptr<DataItem>& item, std::uint32_t trackIndex, const ioPath& target,
                                  const std::string& format)
{
    m_impl->Launch([item, trackIndex, target, format](RunnerState& s) { s.RunSubtitles(item, trackIndex, target, format); });
}

// Ignored without a run, when already paused and once a stop is under way. Between two units only
// the flag and the meter change, and RunPipeline pauses the next pipeline.
void Transcoder::Pause()
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    if (!m_impl->state->running || m_impl->state->paused || m_impl->state->stopRequested)
        return;
    m_impl->state->paused = true;
    m_impl->state->meter.Pause();
    if (m_impl->state->current)
        m_impl->state->current->Pause();
}

// Does nothing after a stop, since RequestStop has already cleared the flag and resumed the meter.
void Transcoder::Resume()
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    if (!m_impl->state->paused)
        return;
    m_impl->state->paused = false;
    m_impl->state->meter.Resume();
    if (m_impl->state->current)
        m_impl->state->current->Resume();
}

bool Transcoder::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_impl->state->mutex);
    return m_impl->state->paused;
}

void Transcoder::Stop() { m_impl->RequestStop(false); }

void Transcoder::Abort() { m_impl->RequestStop(true); }

}  // namespace Tavrin
