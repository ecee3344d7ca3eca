#pragma once
// The top-level window of the AI upscaling: the drop area or the preview with its
// timeline (or the progress while upscaling) on the left, the settings panel on the right.
// It refuses to close while the close block is set and tells its observers instead.
#include "Core/PropagateConstPtr.h"
#include "Gui/MFrame.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/IAIUpscalingWindow.h"

namespace Tavrin::Converter::AIUpscaling::Details {

class AIUpscalingDragAndDropArea;
class AIUpscalingEffectSettingsWindow;
class AIUpscalingFrameViewer;
class AIUpscalingProgressWindow;
class AIUpscalingTimeline;
class AIUpscalingActionsPanel;

class AIUpscalingWindow : public GUI::MFrame, public Adapters::IAIUpscalingWindow {
    Q_OBJECT
public:
    explicit AIUpscalingWindow(QWidget* parent = nullptr);
    ~AIUpscalingWindow() override;

    void RegisterEventHandler(Adapters::IAIUpscalingWindowObserver* observer) override;
    void UnregisterEventHandler(Adapters::IAIUpscalingWindowObserver* observer) override;
    void SetViewState(Entity::ViewState state) override;
    void SetCloseBlock(bool block) override;
    bool IsCloseBlocked() const override;
    void Show() override;
    void Close() override;
    std::shared_ptr<::Tavrin::Gui::Adapters::ITimeScale> GetTimeScale() const override;
    std::shared_ptr<Adapters::IAIUpscalingDragAndDropArea> GetDragAndDropArea() const override;
    std::shared_ptr<Adapters::IAIUpscalingTimelinePresenter> GetTimeline() const override;
    std::shared_ptr<Adapters::IAIUpscalingFrameViewerPresenter> GetFrameViewer() const override;
    std::shared_ptr<Adapters::IAIUpscalingEffectSettingsWindowPresenter> GetSettingsWindow() const override;
    std::shared_ptr<Adapters::IAIUpscalingEffectButtonsPresenter> GetButtons() const override;
    std::shared_ptr<Adapters::IAIUpscalingEffectPanelPresenter> GetActionsPanel() const override;
    std::shared_ptr<Adapters::IAIUpscalingProgressPresenter> GetProgressWindow() const override;

    // The pages shown: the main stack (0 drop area, 1 preview), the lower stack (0 timeline, 1 progress).
    int MainPage() const;
    int LowerPage() const;
    AIUpscalingEffectSettingsWindow* SettingsPanel() const;
    AIUpscalingDragAndDropArea* DropArea() const;
    AIUpscalingProgressWindow* ProgressPanel() const;
    AIUpscalingFrameViewer* Viewer() const;
    AIUpscalingActionsPanel* Actions() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowLowerStack();

    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::AIUpscaling::Details
