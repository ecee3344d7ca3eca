#pragma once
// Pictures of single source frames for the timeline's hover thumbnail, decoded on a worker
// thread of its own. Only the newest request is served; a request made while one is being
// decoded waits for it. OnFrameDone arrives on the GUI thread (the thread that made the
// controller), never after the controller is gone.
#include "Core/EventHandlerList.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

#include <QImage>

#include <cstdint>

namespace Tavrin::Converter::Adapters {

enum class FrameType : std::int32_t { Input = 0, Output = 1 };

class IFrameViewerObserver {
public:
    virtual ~IFrameViewerObserver() = default;
    virtual void OnFrameDone(const QImage& frame, FrameType type, std::int64_t time) = 0;
};

class ThumbnailFrameController {
public:
    // Pictures are scaled to fit size (keeping their aspect) on the worker.
    explicit ThumbnailFrameController(QSize size = {142, 85});
    ~ThumbnailFrameController();

    void RegisterEventHandler(IFrameViewerObserver* o);
    void UnregisterEventHandler(IFrameViewerObserver* o);
    void Reset();
    void SetItem(const ioPath& source);
    void RequestFrame(std::int64_t time, FrameType type);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
