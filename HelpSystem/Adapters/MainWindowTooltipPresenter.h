#pragma once
// The main window's onboarding tooltips, one per target type, each with its target, the
// limit it stays in, its view and its arrow. It follows the window (moves, resizes) and
// the target (a target that hides takes its tooltip with it), and hides the tooltip when
// the window is minimised or the user closes it. GUI thread only.
#include "HelpSystem/UseCases/IMainWindowTooltipPresenter.h"

#include <map>
#include <memory>

namespace Tavrin::HelpSystem::Adapters {

class ArrowTooltipCompositePresenter;
class IFrameContentLimiter;
class ITargetAdapter;
class TooltipArrowPresenter;
class TooltipPresenter;

class MainWindowTooltipPresenter : public UseCases::IMainWindowTooltipPresenter {
public:
    explicit MainWindowTooltipPresenter(std::shared_ptr<ArrowTooltipCompositePresenter> composite);
    ~MainWindowTooltipPresenter() override;

    // Replaces the components of a type given before.
    void AddTooltipComponents(int targetType, std::shared_ptr<ITargetAdapter> target,
                              std::shared_ptr<IFrameContentLimiter> limiter, std::shared_ptr<TooltipPresenter> tooltip,
                              std::shared_ptr<TooltipArrowPresenter> arrow);

    bool ShowTooltip(int targetType) override;
    void HideTooltip() override;
    int GetShownTooltip() const override;

    void OnMainWindowMoved();
    void OnMainWindowResized();
    void OnMainWindowMinimized();

private:
    struct Components;
    void Replace();

    std::shared_ptr<ArrowTooltipCompositePresenter> m_composite;
    std::map<int, std::shared_ptr<Components>> m_components;
    int m_shown = -1;
};

}  // namespace Tavrin::HelpSystem::Adapters
