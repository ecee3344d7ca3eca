#pragma once
// The panel on the right of the upscaling window: title and description, the factor
// choice, the resolution hint and warning, the output folder ("Save to...") and the
// Upscale button, which Stop replaces while an upscaling runs.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingEffectSettingsWindowPresenter.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;

namespace Tavrin::GUI {
class AddDestinationButton;
}

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingEffectSettingsWindow : public GUI::MFrame,
                                        public Adapters::IAIUpscalingEffectSettingsWindowPresenter,
                                        public Adapters::IAIUpscalingEffectButtonsPresenter {
    Q_OBJECT
public:
    explicit AIUpscalingEffectSettingsWindow(QWidget* parent = nullptr);
    ~AIUpscalingEffectSettingsWindow() override;

    void RegisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectSettingsWindowPresenterObserver* observer) override;
    void RegisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingEffectButtonsPresenterObserver* observer) override;

    void SetControlEnabled(IAIUpscalingEffectSettingsWindowPresenter::Control control, bool enabled) override;
    void SetControlVisible(IAIUpscalingEffectSettingsWindowPresenter::Control control, bool visible) override;
    void SetSelectedScaleFactor(Converter::Entity::ScaleFactor factor) override;
    void SetWindowState(WindowState state) override;
    void SetControlEnabled(IAIUpscalingEffectButtonsPresenter::Control control, bool enabled) override;
    std::string GetSelectedDestinationDirectory() const override;

    // For tests and the window: the widgets behind the controls.
    QAbstractButton* FactorButton(Converter::Entity::ScaleFactor factor) const;
    QAbstractButton* UpscaleButtonWidget() const;
    QAbstractButton* StopButtonWidget() const;
    GUI::AddDestinationButton* DestinationButton() const;
    QWidget* WarningFrame() const;
    int CurrentPage() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
