/*
 * Puts a resizer on the item's video streams, converts the item through a transcoder and tells
 * observers about start, progress and outcome. An item and frame extractor settings have to be set
 * before ApplyEffect, which returns quietly without them, and UpscalingStart does not check that a
 * resizer is in place. The runner's callbacks land in Impl, which clears the atomic flag at once
 * and posts the rest through the forwarder, so the item and the observers are touched there. The
 * outcome is read from the item's own error code.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingController.h"

#include "Core/FileUtils.h"
#include "Proc/Settings/SettingsResizer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/TranscoderModel.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <atomic>

namespace Tavrin::Converter::AIUpscaling::Adapters {

using UseCases::IAIUpscalingControllerObserver;

struct AIUpscalingController::Impl {
    Core::EventHandlerList<IAIUpscalingControllerObserver> observers;
    // Declared before the runner that is built from it: members are destroyed in reverse order, so
    // the runner goes first.
    std::unique_ptr<TranscoderModel> model;  // only with a runner of our own
    std::shared_ptr<ITranscoder> runner;
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    // Set by the thread that starts a run and cleared in the runner's callback, hence atomic.
    std::atomic<bool> processing{false};
    // Whether the output path held a file before this run: such a file is never deleted.
    bool outputExisted = false;
    // The destination as it stood at the start, compared in OnResult with the one the item reports
    // at the end.
    ioPath startOutput;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    Util::FunctorExecutionForwarder forwarder;

    // Without an item or its model item the list is empty, so callers' loops do nothing; single
    // entries are still tested for null by the callers.
    std::vector<Proc::SettingsEditStream::SP> VideoStreams() const
    {
        const auto data = item ? item->GetModelItemWithStreams() : nullptr;
        return data ? data->GetVideoEditStreams() : std::vector<Proc::SettingsEditStream::SP>{};
    }

    void Post(std::function<void()> fn)
    {
        // The forwarder is destroyed with us and drops what is queued; nothing runs late.
        forwarder.Forward(std::move(fn));
    }

    void OnResult(const ITranscoder::TranscondingResult& result)
    {
        // Cleared before posting, so by the time the observers hear the outcome of this run the
        // flag is already down.
        processing = false;
        // Only the aborted flag is copied, because the result is a reference and the posted
        // function may run after the callback has returned.
        Post([this, aborted = result.aborted] {
            if (aborted) {
                observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingAbortedCompleted(); });
                return;
            }
            // Each run that was not aborted reports 100 percent with nothing remaining, ahead of
            // its outcome.
            observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnTotalProgressChanged(Entity::Progress{100, 0}); });
            const auto data = item ? item->GetActiveItem() : nullptr;
            // A missing item counts as a failure. If Reset comes between the callback and this
            // function, the path below is empty, nothing is deleted and the observers get
            // OnUpscalingError.
            const bool failed = !data || data->GetProcessingError().GetErrorCode() != 0;
            if (!failed) {
                observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingSuccessCompleted(); });
                return;
            }
            const ioPath output = item ? item->GetFullDestinationPath() : ioPath();
            // Only a file this run made goes: an earlier file at that path stays.
            if (!output.empty() && (!outputExisted || output != startOutput))
                Core::RemoveFile(output);
            observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingError(); });
        });
    }
};

AIUpscalingController::AIUpscalingController() : AIUpscalingController(nullptr) {}

AIUpscalingController::AIUpscalingController(std::shared_ptr<ITranscoder> runner) : m_impl(MakePropagateConst<Impl>())
{
    // A null runner means one is built here from a model that Impl owns; with a runner handed in,
    // the model stays null.
    if (!runner) {
        m_impl->model = std::make_unique<TranscoderModel>();
        runner = std::make_shared<Transcoder>(*m_impl->model);
    }
    m_impl->runner = std::move(runner);
}

AIUpscalingController::~AIUpscalingController()
{
    // The runner stops and calls nothing more before the rest goes.
    m_impl->runner->SetTranscondingResultCallback({});
    m_impl->runner->SetTotalProgressCallback({});
    m_impl->runner.reset();
}

void AIUpscalingController::RegisterEventHandler(IAIUpscalingControllerObserver* observer) { m_impl->observers.Add(observer); }
void AIUpscalingController::UnregisterEventHandler(IAIUpscalingControllerObserver* observer) { m_impl->observers.Remove(observer); }

void AIUpscalingController::SetCurrentItem(const std::shared_ptr<Entities::IItem>& item) { m_impl->item = item; }

// Forgets the item and the settings only: the runner is not stopped and the processing flag is
// left alone.
void AIUpscalingController::Reset()
{
    m_impl->item.reset();
    m_impl->settings.reset();
}

void AIUpscalingController::SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    m_impl->settings = settings;
}

bool AIUpscalingController::IsProcessing() const { return m_impl->processing; }

// The flag stays set after this call; it falls when the runner delivers its result to OnResult.
void AIUpscalingController::UpscalingAbort() { m_impl->runner->Stop(); }

void AIUpscalingController::ApplyEffect()
{
    if (!m_impl->item || !m_impl->settings)
        return;
    const Entity::FrameExtractorSettings& settings = *m_impl->settings;
    for (const auto& stream : m_impl->VideoStreams()) {
        if (!stream)
            continue;
        // Made inside the loop so that no two streams share one settings object.
        auto resizer = std::make_shared<Proc::SettingsResizer>();
        resizer->SetImplName(settings.implName);
        // FFmpeg's scaler takes the factor itself as a custom scale. Other implementations take
        // model data, which the AI kind of settings carries, hence the cast.
        if (settings.implName == Proc::ImplNames::FFMPEG) {
            resizer->SetMode(Proc::SettingsResizer::MODE_CUSTOM_SCALE);
            resizer->SetCustomScale(Entity::ScaleFactorToInt(settings.scaleFactor));
        } else if (const auto* ai = dynamic_cast<const Entity::FrameExtractorSettingsAI*>(&settings); ai && !ai->modelData.empty()) {
            resizer->SetModelData(ai->modelData);
        } else {
            LOG(ERROR) << "Undefine ScaleFactor for Settings resize impl NEUROVANE";
        }
        stream->AddSettings(resizer, "", 0);
    }
}

// Works by class id, so it needs the item but not the settings that ApplyEffect used.
void AIUpscalingController::RemoveEffect()
{
    if (!m_impl->item)
        return;
    for (const auto& stream : m_impl->VideoStreams())
        if (stream)
            stream->RemoveSettings(Proc::SettingsResizer::CLASS_ID);
}

// One video stream with a resizer is enough for true; the remaining streams are not looked at.
bool AIUpscalingController::IsEffectFinded() const
{
    if (!m_impl->item)
        return false;
    for (const auto& stream : m_impl->VideoStreams())
        if (stream && std::dynamic_pointer_cast<Proc::SettingsResizer>(stream->GetSettings(Proc::SettingsResizer::CLASS_ID, "")))
            return true;
    return false;
}

// Without an item nothing happens and nobody is told, while a runner that is not ready is reported
// as OnUpscalingError.
void AIUpscalingController::UpscalingStart()
{
    if (!m_impl->item)
        return;
    Impl& impl = *m_impl;
    if (!impl.runner->ReadyToStart()) {
        LOG(ERROR) << "Single item transcoder wasn't ready.";
        impl.observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingError(); });
        return;
    }
    try {
        // Raised before Start because the result may arrive on the runner's thread before Start
        // returns; raised afterwards, it could stay up for a run that is already over.
        impl.processing = true;
        impl.startOutput = impl.item->GetFullDestinationPath();
        // Looked up before Start, since afterwards a file at this path could be the run's own. If
        // a.mp4 was there, a failed run that ends at a.mp4 leaves it, while one that ends at b.mp4
        // has b.mp4 removed.
        impl.outputExisted = !impl.startOutput.empty() && impl.startOutput.exists();
        // Both callbacks hold a reference to Impl, which is why the destructor replaces them with
        // empty ones before Impl goes.
        impl.runner->SetTranscondingResultCallback([&impl](const ITranscoder::TranscondingResult& r) { impl.OnResult(r); });
        impl.runner->SetTotalProgressCallback([&impl](int percent, int remaining) {
            impl.Post([&impl, percent, remaining] {
                impl.observers.ForEach([&](IAIUpscalingControllerObserver* o) {
                    o->OnTotalProgressChanged(Entity::Progress{percent, remaining});
                });
            });
        });
        impl.runner->Start({impl.item->GetActiveItem()});
        impl.observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingStarted(); });
    } catch (const std::exception& e) {
        impl.processing = false;
        LOG(ERROR) << "Exception has been caught while starting conversion. Details: " << boost::diagnostic_information(e);
        impl.observers.ForEach([](IAIUpscalingControllerObserver* o) { o->OnUpscalingError(); });
    }
}

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
