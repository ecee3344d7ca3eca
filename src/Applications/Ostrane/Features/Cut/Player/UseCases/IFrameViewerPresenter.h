#pragma once
// The hover thumbnail's presenter as its use case sees it: the time under the pointer comes
// out, pictures go in. GUI thread.
#include "Core/EventHandlerList.h"

#include <QImage>

#include <cstdint>

namespace Tavrin::Converter::UseCases {

class IFrameViewerPresenterObserver {
public:
    virtual void OnFrameTimeChanged(std::int64_t timeUs) = 0;
    virtual ~IFrameViewerPresenterObserver() = default;
};

class IFrameViewerPresenter : public Core::EventPublisher<IFrameViewerPresenterObserver> {
public:
    virtual void SetImage(const QImage& image) = 0;
    virtual void SetFrameViewerPosition(double relativeX) = 0;
    // The thumbnail is cleared.
    virtual void ResetToDefault() = 0;
};

}  // namespace Tavrin::Converter::UseCases
