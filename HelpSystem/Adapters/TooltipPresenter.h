/*
 * Puts a thin layer over one tooltip view: the shown state, size and placement stay in the view,
 * and shared ownership keeps the view alive as long as its presenter.
 */
#pragma once
// Presents one onboarding tooltip view.
#include "HelpSystem/Adapters/IOnboardingTooltip.h"

#include <memory>

namespace Tavrin::HelpSystem::Adapters {

class TooltipPresenter {
public:
    explicit TooltipPresenter(std::shared_ptr<IOnboardingTooltip> tooltip);

    void Show(const QPoint& topLeft);
    void Hide();
    bool IsShown() const;
    QSize GetSize() const;
    int GetPlacement() const;
    int GetArrowOffset() const;
    void SetCloseHandler(std::function<void()> handler);

private:
    std::shared_ptr<IOnboardingTooltip> m_tooltip;
};

}  // namespace Tavrin::HelpSystem::Adapters
