#pragma once
// The crop use case: keeps the frame over the player, the panel and the item's crop in
// step while the crop page is open. GUI thread. Nothing is ever published to observers.
#include "Core/EventHandlerList.h"

#include <functional>

namespace Tavrin::Converter::UseCases {

class ICropInteractorObserver {
public:
    virtual ~ICropInteractorObserver() = default;
};

class ICropInteractor : public Core::EventPublisher<ICropInteractorObserver> {
public:
    ~ICropInteractor() override = default;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
    // Called after each crop written into the item.
    virtual void SetCallBack(const std::function<void()>& callBack) = 0;
    virtual void UpdateOverlay() = 0;
    virtual void ResetToDefault() = 0;
};

}  // namespace Tavrin::Converter::UseCases
