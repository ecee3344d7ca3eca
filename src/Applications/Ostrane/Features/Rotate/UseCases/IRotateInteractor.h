#pragma once
// The rotate use case: a click on the panel changes the item at once. GUI thread.
#include "Core/EventHandlerList.h"

#include <functional>

namespace Tavrin::Converter::UseCases {

class IRotateInteractorObserver {
public:
    virtual ~IRotateInteractorObserver() = default;
};

class IRotateInteractor : public Core::EventPublisher<IRotateInteractorObserver> {
public:
    ~IRotateInteractor() override = default;
    // Called once after each change of the item.
    virtual void SetAfterUpdateEffectCallBack(const std::function<void()>& callBack) = 0;
    // Called when the panel's apply-to-all box changes.
    virtual void SetApplyToAllTriggeredCallBack(const std::function<void(bool)>& callBack) = 0;
    virtual void SetApplyToAll(bool on) = 0;
};

}  // namespace Tavrin::Converter::UseCases
