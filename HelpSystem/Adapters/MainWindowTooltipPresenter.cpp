/*
 * Keeps one set of components per target type and at most one type marked as shown, in m_shown. A
 * show request, a window move or resize and a change of the shown target all end in Replace, which
 * reads the anchor and the limit afresh and hands them to the composite presenter. Hiding clears
 * the mark, so later events find nothing to place.
 */
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"

#include "HelpSystem/Adapters/ArrowTooltipCompositePresenter.h"
#include "HelpSystem/Adapters/IFrameContentLimiter.h"
#include "HelpSystem/Adapters/ITargetAdapter.h"
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"
#include "HelpSystem/Adapters/TooltipPresenter.h"

#include <stdexcept>
#include <utility>

namespace Tavrin::HelpSystem::Adapters {

struct MainWindowTooltipPresenter::Components {
    std::shared_ptr<ITargetAdapter> target;
    std::shared_ptr<IFrameContentLimiter> limiter;
    std::shared_ptr<TooltipPresenter> tooltip;
    std::shared_ptr<TooltipArrowPresenter> arrow;
};

MainWindowTooltipPresenter::MainWindowTooltipPresenter(std::shared_ptr<ArrowTooltipCompositePresenter> composite)
    : m_composite(std::move(composite))
{
    if (!m_composite)
        throw std::logic_error("Main window tooltip presenter without a composite presenter");
}

MainWindowTooltipPresenter::~MainWindowTooltipPresenter()
{
    // The handlers capture this, while the targets and tooltips are shared and may outlive the
    // presenter, so they must not keep them.
    for (auto& [type, components] : m_components) {
        components->target->SetChangeHandler({});
        components->tooltip->SetCloseHandler({});
    }
}

void MainWindowTooltipPresenter::AddTooltipComponents(int targetType, std::shared_ptr<ITargetAdapter> target,
                                                      std::shared_ptr<IFrameContentLimiter> limiter,
                                                      std::shared_ptr<TooltipPresenter> tooltip,
                                                      std::shared_ptr<TooltipArrowPresenter> arrow)
{
    if (!target || !limiter || !tooltip || !arrow)
        throw std::logic_error("Incomplete onboarding tooltip components");
    // The old tooltip has to be hidden through its own components, before the assignment below
    // drops them from the map.
    if (m_shown == targetType)
        HideTooltip();
    auto components = std::make_shared<Components>(Components{std::move(target), std::move(limiter),
                                                              std::move(tooltip), std::move(arrow)});
    // A registered target reports its changes even while another type is shown, so the handler
    // compares the type before it places anything.
    components->target->SetChangeHandler([this, targetType] {
        if (m_shown == targetType)
            Replace();
    });
    components->tooltip->SetCloseHandler([this, targetType] {
        if (m_shown == targetType)
            HideTooltip();
    });
    m_components[targetType] = std::move(components);
}

bool MainWindowTooltipPresenter::ShowTooltip(int targetType)
{
    HideTooltip();
    const auto it = m_components.find(targetType);
    if (it == m_components.end() || !it->second->target->IsTargetVisible())
        return false;
    m_shown = targetType;
    Replace();
    // Replace hides the tooltip again if the target is no longer visible, so the mark tells
    // whether it stayed.
    return m_shown == targetType;
}

void MainWindowTooltipPresenter::HideTooltip()
{
    const auto it = m_components.find(m_shown);
    // -1 means no tooltip, so no target type may use it. It is set before the composite hides, so
    // a change reported meanwhile does not put the tooltip back.
    m_shown = -1;
    if (it != m_components.end())
        m_composite->Hide(*it->second->tooltip, *it->second->arrow);
}

int MainWindowTooltipPresenter::GetShownTooltip() const { return m_shown; }

void MainWindowTooltipPresenter::OnMainWindowMoved() { Replace(); }
void MainWindowTooltipPresenter::OnMainWindowResized() { Replace(); }
void MainWindowTooltipPresenter::OnMainWindowMinimized() { HideTooltip(); }

void MainWindowTooltipPresenter::Replace()
{
    const auto it = m_components.find(m_shown);
    if (it == m_components.end())
        return;
    const Components& c = *it->second;
    if (!c.target->IsTargetVisible()) {
        HideTooltip();
        return;
    }
    m_composite->Show(*c.tooltip, *c.arrow, c.target->GetAnchorRect(), c.limiter->GetLimitRect());
}

}  // namespace Tavrin::HelpSystem::Adapters
