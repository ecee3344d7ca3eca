#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ThumbnailFrameController.h"

#include "Transcoder/Runner/FrameExtractor.h"
#include "Util/FunctorExecutionForwarder.h"

#include <glog/logging.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Tavrin::Converter::Adapters {

struct ThumbnailFrameController::Impl {
    QSize size;
    Core::EventHandlerList<IFrameViewerObserver> observers;
    Util::FunctorExecutionForwarder forwarder;
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::uint64_t generation = 0;  // bumped by SetItem and Reset: older pictures are dropped
    std::optional<ioPath> source;
    bool sourceChanged = false;
    std::optional<std::pair<std::int64_t, FrameType>> request;
    std::thread worker;

    void Run()
    {
        std::unique_ptr<Details::FrameExtractor> extractor;
        for (;;) {
            std::int64_t time = 0;
            FrameType type = FrameType::Input;
            std::uint64_t gen = 0;
            std::optional<ioPath> open;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || request || sourceChanged; });
                if (quit)
                    return;
                if (sourceChanged) {
                    // Open first; a request waiting with it is served on the next turn.
                    open = source;
                    sourceChanged = false;
                } else if (request) {
                    std::tie(time, type) = *request;
                    request.reset();
                }
                gen = generation;
            }
            if (open) {
                extractor.reset();
                if (!open->empty()) {
                    try {
                        extractor = std::make_unique<Details::FrameExtractor>();
                        extractor->Init(*open);
                    } catch (const std::exception& e) {
                        LOG(WARNING) << "No hover pictures for \"" << *open << "\": " << e.what();
                        extractor.reset();
                    }
                }
                continue;
            }
            if (!extractor)
                continue;
            QImage frame = extractor->ExtractFrame(time);
            if (!frame.isNull())
                frame = frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            forwarder.Forward([this, frame, type, time, gen] {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (gen != generation)
                        return;
                }
                observers.Execute(&IFrameViewerObserver::OnFrameDone, frame, type, time);
            });
        }
    }
};

ThumbnailFrameController::ThumbnailFrameController(QSize size) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->size = size;
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->Run(); });
}

ThumbnailFrameController::~ThumbnailFrameController()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->quit = true;
    }
    m_impl->wake.notify_all();
    m_impl->worker.join();
}

void ThumbnailFrameController::RegisterEventHandler(IFrameViewerObserver* o) { m_impl->observers.Add(o); }
void ThumbnailFrameController::UnregisterEventHandler(IFrameViewerObserver* o) { m_impl->observers.Remove(o); }

void ThumbnailFrameController::Reset() { SetItem(ioPath()); }

void ThumbnailFrameController::SetItem(const ioPath& source)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        if (m_impl->source && *m_impl->source == source)
            return;
        m_impl->source = source;
        m_impl->sourceChanged = true;
        m_impl->request.reset();
        ++m_impl->generation;
    }
    m_impl->wake.notify_all();
}

void ThumbnailFrameController::RequestFrame(std::int64_t time, FrameType type)
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->request = std::make_pair(time, type);
    }
    m_impl->wake.notify_all();
}

}  // namespace Tavrin::Converter::Adapters
