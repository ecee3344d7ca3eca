/*
 * Turns frame requests from the GUI thread into images made by one worker thread. RequestFrame
 * copies what a frame needs (path, time, filter steps, target size) into a Request and queues it;
 * Work takes requests from the front, has Make decode and filter the frame, and forwards the
 * answer to the observers. Because a request is a snapshot, changing the item, settings or picture
 * size later affects new requests and not queued ones. The mutex covers just the queue and the
 * quit flag; the other fields belong to one thread or the other.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"

#include "Engine/FrameExtractor.h"
#include "Transcoder/DataItem.h"
#include "Util/FunctorExecutionForwarder.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <boost/exception/diagnostic_information.hpp>
#include <glog/logging.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Tavrin::Converter::Adapters {

using UseCases::FrameType;
using UseCases::IFrameViewerControllerObserver;

namespace {

// Holds values rather than pointers to the controller's state, so the worker can use it without a
// lock.
struct Request {
    ioPath source;  // empty: nothing to show
    std::int64_t timeUs = 0;
    FrameType type = UseCases::FRAME_SOURCE;
    std::vector<Engine::VideoStep> steps;  // of a processed frame
    bool edited = false;                   // the frame after the item's own edits
    QSize fit;                             // empty: as decoded
};

}  // namespace

struct FrameViewerController::Impl {
    Core::EventHandlerList<IFrameViewerControllerObserver> observers;
    std::shared_ptr<Entities::IItem> item;
    std::shared_ptr<Entity::FrameExtractorSettings> settings;
    // Width and height of the item's first video stream; 0 x 0 means none is known, which turns
    // off resizing and the item's edits.
    Resolution input{0, 0};
    int frameMode = 0;
    int outstanding = 0;  // GUI thread
    QSize pictureSize;

    // Guards queue and quit, the two fields both threads touch.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Request> queue;
    bool quit = false;
    Util::FunctorExecutionForwarder forwarder;
    std::thread worker;

    // Worker thread only.
    std::unique_ptr<Engine::FrameExtractor> extractor;
    // Path the extractor has open, compared with each request so that successive frames of one
    // file share one open.
    ioPath opened;

    // Chooses the enlargement: a non-empty model wins over the plain resize, and no settings, a
    // factor of 1 or an unknown input size gives no steps. For 1920x1080 and a factor of 2 the
    // resize is to 3840x2160. The model data is copied into the step, so the worker never reads
    // the settings object.
    std::vector<Engine::VideoStep> Steps() const
    {
        if (!settings)
            return {};
        if (const auto* ai = dynamic_cast<const Entity::FrameExtractorSettingsAI*>(settings.get()); ai && !ai->modelData.empty())
            return {Engine::SuperResolutionStep{std::make_shared<const std::string>(ai->modelData)}};
        const int factor = Entity::ScaleFactorToInt(settings->scaleFactor);
        if (factor <= 1 || input.first == 0 || input.second == 0)
            return {};
        return {Engine::ResizeStep{Engine::ResizeMode::Custom, static_cast<int>(input.first) * factor,
                                   static_cast<int>(input.second) * factor, true}};
    }

    // Returns a null image for an empty source or a failure instead of throwing, so that Work
    // still sends an answer.
    QImage Make(const Request& r)
    {
        if (r.source.empty())
            return {};
        try {
            if (!extractor || opened != r.source) {
                // The old extractor goes first and the new one is kept only after Open succeeds,
                // so a throwing Open never leaves a half-opened extractor behind.
                extractor.reset();
                auto e = std::make_unique<Engine::FrameExtractor>();
                e->Open(r.source);
                extractor = std::move(e);
                opened = r.source;
            }
            Engine::FilterChain chain;
            chain.video = r.steps;
            // Set for each frame, even with no steps, because the extractor is reused and would
            // otherwise keep the previous request's filters.
            extractor->SetFilters(chain);
            return extractor->ExtractFrame(r.timeUs, r.type == UseCases::FRAME_PROCESSED || r.edited
                                                         ? Engine::FrameKind::Processed
                                                         : Engine::FrameKind::Source);
        } catch (const std::exception& e) {
            LOG(WARNING) << "No preview frame at " << r.timeUs << " us of " << r.source << ": " << e.what();
            // Dropping the extractor makes the next request open the file afresh, even if the path
            // is the same.
            extractor.reset();
            opened = ioPath();
            return {};
        }
    }

    void Work()
    {
        for (;;) {
            Request r;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || !queue.empty(); });
                // Quit is checked before the queue, so requests still waiting at shutdown are
                // dropped unanswered.
                if (quit)
                    return;
                r = std::move(queue.front());
                queue.pop_front();
            }
            // Runs with the mutex released, so a slow decode does not hold up RequestFrame on the
            // GUI thread.
            QImage image = Make(r);
            if (!image.isNull() && !r.fit.isEmpty())
                image = image.scaled(r.fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            forwarder.Forward([this, image = std::move(image), type = r.type, time = r.timeUs] {
                // Counted down before the observers are called, so on the last answer IsBusy is
                // already false inside OnFrameDone.
                --outstanding;
                observers.ForEach([&](IFrameViewerControllerObserver* o) { o->OnFrameDone(image, type, time); });
            });
        }
    }
};

FrameViewerController::FrameViewerController(std::shared_ptr<FrameExtractorFactory>) : m_impl(MakePropagateConst<Impl>())
{
    // Started once Impl is fully built. The raw pointer stays valid because the destructor joins
    // the thread before Impl is freed.
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->Work(); });
}

FrameViewerController::~FrameViewerController()
{
    {
        // Setting quit under the lock keeps the worker from missing the wake-up between testing
        // its condition and going to sleep. The join then waits for a frame already being made.
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->quit = true;
    }
    m_impl->wake.notify_all();
    m_impl->worker.join();
}

void FrameViewerController::RegisterEventHandler(IFrameViewerControllerObserver* observer) { m_impl->observers.Add(observer); }
void FrameViewerController::UnregisterEventHandler(IFrameViewerControllerObserver* observer) { m_impl->observers.Remove(observer); }

void FrameViewerController::SetItem(const std::shared_ptr<Entities::IItem>& item)
{
    m_impl->item = item;
    // Cleared first, so a null item or one without a video codec does not keep the previous item's
    // size.
    m_impl->input = {0, 0};
    const auto data = item ? item->GetActiveItem() : nullptr;
    if (!data)
        return;
    for (const ModelStreamInfo& s : data->GetVideoStreamsInfo())
        if (s.videoCodec) {
            const Conf::FrameInfo info = s.videoCodec->GetFrameInfo();
            m_impl->input = {info.width, info.height};
            break;
        }
}

void FrameViewerController::Reset()
{
    m_impl->item.reset();
    m_impl->input = {0, 0};
}

void FrameViewerController::RequestFrame(std::int64_t timeUs, FrameType type)
{
    Request r;
    r.source = m_impl->item ? m_impl->item->GetSourcePath() : ioPath();
    r.timeUs = timeUs;
    r.type = type;
    r.fit = m_impl->pictureSize;
    // A processed request takes its steps from the settings alone; the item's own edits are
    // considered only for other types.
    if (type == UseCases::FRAME_PROCESSED) {
        r.steps = m_impl->Steps();
    } else if (const auto* proxy = dynamic_cast<const Entities::DataItemProxy*>(m_impl->item.get());
               proxy && proxy->GetViewMode() == PlayerViewModeOutput && m_impl->input.first > 0) {
        // An item shown in its Output view: the frame with the item's edits, as it will be converted.
        if (const auto data = proxy->GetActiveItem()) {
            r.steps = Runner::ItemVideoSteps(*data, static_cast<int>(m_impl->input.first), static_cast<int>(m_impl->input.second));
            r.edited = true;
        }
    }
    // Counted for requests without an item too, since those are answered as well, with a null
    // image.
    ++m_impl->outstanding;
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->queue.push_back(std::move(r));
    }
    m_impl->wake.notify_one();
}

void FrameViewerController::SetFrameExtractorSettings(const std::shared_ptr<Entity::FrameExtractorSettings>& settings)
{
    // The object is shared, not copied: Steps reads it at each processed request, so later changes
    // to it count from the next request on.
    m_impl->settings = settings;
}

void FrameViewerController::SetFrameMode(int mode) { m_impl->frameMode = mode; }

FrameViewerController::Resolution FrameViewerController::GetInputResolution() const { return m_impl->input; }

FrameViewerController::Resolution FrameViewerController::GetOutputResolution() const
{
    // Without settings the factor is 1 and the output equals the input; 1280x720 with a factor of
    // 4 gives 5120x2880.
    const int factor = m_impl->settings ? Entity::ScaleFactorToInt(m_impl->settings->scaleFactor) : 1;
    return {m_impl->input.first * static_cast<std::uint32_t>(factor), m_impl->input.second * static_cast<std::uint32_t>(factor)};
}

bool FrameViewerController::IsBusy() const { return m_impl->outstanding > 0; }

void FrameViewerController::SetPictureSize(const QSize& size) { m_impl->pictureSize = size; }

}  // namespace Tavrin::Converter::Adapters
