/*
 * Declares a frame that is also the effect panel presenter, so the code that drives it can work
 * with the interface and need not know the widget.
 */
#pragma once
// The panel under the preview with the "Delete file" button at its right.
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingEffectPanelPresenter.h"

class QHBoxLayout;

namespace Tavrin::Converter::AIUpscaling::Details {

class DeleteButton;

class AIUpscalingActionsPanel : public GUI::MFrame, public Adapters::IAIUpscalingEffectPanelPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingActionsPanel(QWidget* parent = nullptr);

    void RegisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectPanelPresenterObserver* observer) override;
    void SetDeleteEnabled(bool enabled) override;
    // The button stays a child of the panel; callers must not delete it or keep the pointer beyond
    // the panel's life.
    DeleteButton* Button() const { return m_deleteButton; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void Retranslate();

    Core::EventHandlerList<Adapters::IAIUpscalingEffectPanelPresenterObserver> m_observers;
    // Both objects are created with the panel as parent, so Qt deletes them with it.
    QHBoxLayout* m_mainLayout = nullptr;
    DeleteButton* m_deleteButton = nullptr;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
