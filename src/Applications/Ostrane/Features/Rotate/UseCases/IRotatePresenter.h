#pragma once
// The rotate panel as the rotate use case sees it. GUI thread; observers told synchronously.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::UseCases {

class IRotatePresenterObserver {
public:
    enum EffectType : int32_t { RotateCounterClockwise = 0, RotateClockwise = 1, FlipVertically = 2, FlipHorizontally = 3 };

    virtual void EffectChanged(const EffectType& type) = 0;
    virtual void OnEffectApplyToAllChanged(bool on) = 0;
    virtual void OnFindEffectRequest() = 0;
    virtual ~IRotatePresenterObserver() = default;
};

class IRotatePresenter : public Core::EventPublisher<IRotatePresenterObserver> {
public:
    ~IRotatePresenter() override = default;
    virtual void SetApplyToAll(bool on) = 0;
};

}  // namespace Tavrin::Converter::UseCases
