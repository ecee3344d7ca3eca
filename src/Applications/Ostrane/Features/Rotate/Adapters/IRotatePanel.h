#pragma once
// The rotate-and-flip panel: four buttons and an apply-to-all box. GUI thread.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

class IRotatePanelObserver {
public:
    enum EffectType : int32_t { RotateCounterClockwise = 0, RotateClockwise = 1, FlipVertically = 2, FlipHorizontally = 3 };

    virtual void EffectChanged(const EffectType& type) = 0;
    virtual void OnEffectApplyToAllChanged(bool on) = 0;
    virtual void OnFindEffectRequest() = 0;
    virtual ~IRotatePanelObserver() = default;
};

class IRotatePanel : public Core::EventPublisher<IRotatePanelObserver> {
public:
    ~IRotatePanel() override = default;
    // Checks the box; a change is reported like the user's.
    virtual void SetApplyToAll(bool on) = 0;
    virtual void FindEffectRequest() = 0;
};

}  // namespace Tavrin::Converter::Adapters
