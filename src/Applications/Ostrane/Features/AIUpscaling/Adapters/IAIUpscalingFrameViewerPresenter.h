/*
 * Lets the before and after pictures be fed separately, so the source frame can be shown while the
 * processed one is still being made.
 */
#pragma once
// The before/after preview. It reports nothing.
#include "Core/EventHandlerList.h"

#include <QImage>

#include <cstdint>
#include <utility>

namespace Tavrin::Converter::AIUpscaling::Adapters {

// Empty, but EventPublisher needs an observer type.
class IAIUpscalingFrameViewerPresenterObserver {
public:
    virtual ~IAIUpscalingFrameViewerPresenterObserver() = default;
};

class IAIUpscalingFrameViewerPresenter : public Core::EventPublisher<IAIUpscalingFrameViewerPresenterObserver> {
public:
    using Resolution = std::pair<std::uint32_t, std::uint32_t>;
    // Given apart from the frames, because a preview image may have been scaled and its size need
    // not be the video's.
    virtual void SetInputResolution(const Resolution& resolution) = 0;
    virtual void SetOutputResolution(const Resolution& resolution) = 0;
    virtual void SetInputFrame(const QImage& image) = 0;
    virtual void SetOutputFrame(const QImage& image) = 0;
    virtual void ClearOutputFrame() = 0;
    virtual void StartProgressAnimation() = 0;
    virtual void StopProgressAnimation() = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
