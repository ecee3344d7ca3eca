#pragma once
// The trim page as the cut feature sees it. GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditorPublisher.h"

namespace Tavrin::Converter::Entities {

class IItemEditor : public Core::EventPublisher<IItemEditorPublisher> {
public:
    enum Type { ResetButton = 0, ApplyButton = 1 };

    ~IItemEditor() override = default;
    virtual bool IsEffectApplied() const = 0;
    virtual void Changed() = 0;
    // Enables the Reset (0) or Apply (1) button; other types change nothing.
    virtual void ChangeState(Type type, bool on) = 0;
    virtual void ApplyEffect() = 0;
    virtual void Reset() = 0;
    virtual void HandleEditorClosed() = 0;
    virtual void SetControlsEnabled(bool on) = 0;
};

}  // namespace Tavrin::Converter::Entities
