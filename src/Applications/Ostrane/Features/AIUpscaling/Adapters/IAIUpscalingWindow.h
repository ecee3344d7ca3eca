/*
 * Separates the window as a whole from what its panels do. State, closing and visibility are
 * ordered through the window itself, and its observers hear only of showing and closing. Work on a
 * panel goes through the interface its getter returns, and that panel's user actions reach the
 * panel's own observers, not the window's.
 */
#pragma once
// The upscaling window: pages by view state, the close block, its panels.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingDragAndDropArea.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingFrameViewerPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingProgressPresenter.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingTimelinePresenter.h"
#include "Gui/Adapters/ITimeScale.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Entities/ViewState.h"

#include <memory>

namespace Tavrin::Converter::AIUpscaling::Adapters {

class IAIUpscalingWindowObserver {
public:
    virtual void OnShowWindow() = 0;
    // A close was refused because of the close block.
    virtual void OnCloseWindowRequested() = 0;
    // The close that went through, as opposed to the refused one above; cleanup tied to the window
    // going away belongs here.
    virtual void OnCloseWindow() = 0;
    virtual ~IAIUpscalingWindowObserver() = default;
};

class IAIUpscalingWindow : public Core::EventPublisher<IAIUpscalingWindowObserver> {
public:
    virtual void SetViewState(Entity::ViewState state) = 0;
    // While set, an attempt to close is answered with OnCloseWindowRequested, which gives the
    // observer the chance to ask or stop work first.
    virtual void SetCloseBlock(bool block) = 0;
    virtual bool IsCloseBlocked() const = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    // This getter and the next return bare views, which need presenters in front of them; the
    // getters after those return presenter interfaces directly.
    virtual std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> GetTimeScale() const = 0;
    virtual std::shared_ptr<IAIUpscalingDragAndDropArea> GetDragAndDropArea() const = 0;
    virtual std::shared_ptr<IAIUpscalingTimelinePresenter> GetTimeline() const = 0;
    virtual std::shared_ptr<IAIUpscalingFrameViewerPresenter> GetFrameViewer() const = 0;
    virtual std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> GetSettingsWindow() const = 0;
    virtual std::shared_ptr<IAIUpscalingEffectButtonsPresenter> GetButtons() const = 0;
    virtual std::shared_ptr<IAIUpscalingEffectPanelPresenter> GetActionsPanel() const = 0;
    virtual std::shared_ptr<IAIUpscalingProgressPresenter> GetProgressWindow() const = 0;
};

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
