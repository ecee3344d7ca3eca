#pragma once
// The preview player as the crop feature sees it: it takes the picture drawn over the
// video. GUI thread. Nothing is ever published to the observers.
#include "Core/EventHandlerList.h"

class QImage;

namespace Tavrin::Converter::UseCases {

class IPlayerControllerObserver {
public:
    virtual ~IPlayerControllerObserver() = default;
};

class IPlayerController : public Core::EventPublisher<IPlayerControllerObserver> {
public:
    ~IPlayerController() override = default;
    // The overlay over the video, in device pixels; a null image removes it.
    virtual void UpdateOverlayImage(const QImage& image) = 0;
};

}  // namespace Tavrin::Converter::UseCases
