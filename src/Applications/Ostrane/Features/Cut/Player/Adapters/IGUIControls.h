#pragma once
// A group of the player strip's controls addressed by id: enable, show, hide or click one,
// and learn which button was clicked. A consumer reaches a control's own interface by a
// dynamic cast of GetNativeControl. GUI thread.
#include "Core/EventHandlerList.h"

#include <memory>

class QWidget;

namespace Tavrin::Converter::Adapters {

template <class Control>
class IGUIControlsObserver {
public:
    virtual void OnControlActivated(Control id) = 0;
    virtual ~IGUIControlsObserver() = default;
};

template <class Control>
class IGUIControls : public Core::EventPublisher<IGUIControlsObserver<Control>> {
public:
    using ControlId = Control;
    using Observer = IGUIControlsObserver<Control>;

    // An id without a control: false, nothing, or an empty pointer.
    virtual bool IsControlEnabled(Control id) const = 0;
    virtual bool IsControlVisible(Control id) const = 0;
    virtual void SetControlEnabled(Control id, bool enabled) = 0;
    virtual void SetControlVisible(Control id, bool visible) = 0;
    // Clicks a button as the mouse does (a disabled one ignores it); other controls: nothing.
    virtual void ActivateControl(Control id) = 0;
    // Shares the control's ownership.
    virtual std::shared_ptr<QWidget> GetNativeControl(Control id) = 0;
};

}  // namespace Tavrin::Converter::Adapters
