#pragma once
// The scissors and trash-can buttons above the timeline.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

class IPlayerCutControlsEventObserver {
public:
    virtual ~IPlayerCutControlsEventObserver() = default;
    virtual void OnAddCutMarker() = 0;
    virtual void OnCutRequested() = 0;
};

class IPlayerCutControls : public Core::EventPublisher<IPlayerCutControlsEventObserver> {
public:
    enum class Control : std::int32_t { SetCutMarker = 0, Cut = 1 };
    virtual bool IsControlEnabled(Control control) const = 0;
    virtual void SetControlEnabled(Control control, bool enabled) = 0;
};

}  // namespace Tavrin::Converter::Adapters
