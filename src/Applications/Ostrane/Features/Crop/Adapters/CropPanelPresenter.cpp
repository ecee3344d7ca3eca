/*
 * Passes values from the crop presenter to the panel and the panel's events back to the observers.
 * Aspect types are checked in both directions. Orientation and the keep-proportions flag are
 * stored here because later decisions need them: the first to work out what an orientation event
 * means, the second to decide whether a selected aspect may be cleared.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPanelPresenter.h"

namespace Tavrin::Converter::Adapters {
namespace {

CropAspectTypes::AspectType Known(int type)
{
    // Relies on the enum running without gaps from SixteenToNine to AsOriginal; a new type must
    // lie inside that range or it becomes None.
    return type >= CropAspectTypes::SixteenToNine && type <= CropAspectTypes::AsOriginal ? static_cast<CropAspectTypes::AspectType>(type)
                                                                                       : CropAspectTypes::None;
}

}  // namespace

using Observer = ICropPanelPresenterObserver;

CropPanelPresenter::CropPanelPresenter(std::shared_ptr<ICropPanel> panel) : m_panel(std::move(panel))
{
    // The panel is used without a null check throughout, so it must exist.
    m_panel->RegisterEventHandler(this);
}

CropPanelPresenter::~CropPanelPresenter() { m_panel->UnregisterEventHandler(this); }

void CropPanelPresenter::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void CropPanelPresenter::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }

void CropPanelPresenter::KeepProportionsAspectRatio(bool keep)
{
    m_keepProportions = keep;
    m_panel->KeepProportionsAspectRatio(keep);
}

void CropPanelPresenter::SetResolutionSize(const std::pair<unsigned, unsigned>& size) { m_panel->SetResolutionSize(size); }
void CropPanelPresenter::SetOriginalAspectType(ICropPanelPresenter::AspectType type) { m_panel->SetOriginalAspectType(Known(type)); }
void CropPanelPresenter::SetFrameAspect(ICropPanelPresenter::AspectType type) { m_panel->SetFrameAspect(Known(type)); }

// A square size matches neither branch and keeps the previous orientation.
void CropPanelPresenter::UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size)
{
    if (size.first < size.second) {
        m_frameOrientation = Observer::Portrait;
        m_panel->SetFrameOrientation(ICropPanel::Portrait);
    } else if (size.first > size.second) {
        m_frameOrientation = Observer::Landscape;
        m_panel->SetFrameOrientation(ICropPanel::Landscape);
    }
}

void CropPanelPresenter::ResetSelectedAspect()
{
    // While proportions are kept, a resize can't leave the chosen aspect, so the selection stays.
    if (!m_keepProportions)
        m_panel->ResetSelectedAspect();
}

void CropPanelPresenter::OnAspectChanged(const ICropPanelObserver::AspectType& type)
{
    const Observer::AspectType known = Known(type);
    m_observers.Execute(&Observer::OnAspectRatioChanged, known);
}

void CropPanelPresenter::OnFrameOrientationChanged()
{
    // The panel's event carries no orientation, so the new one is the opposite of the stored one.
    // This is why UpdateFrameOrientation must record each change it sends to the panel.
    m_frameOrientation = m_frameOrientation == Observer::Portrait ? Observer::Landscape : Observer::Portrait;
    const Observer::FrameOrientation orientation = m_frameOrientation;
    m_observers.Execute(&Observer::OnFrameOrientationChanged, orientation);
}

void CropPanelPresenter::OnKeepProportionsAspectRatioChanged(bool keep)
{
    m_keepProportions = keep;
    m_observers.Execute(&Observer::OnKeepProportionsAspectRatioChanged, keep);
}

}  // namespace Tavrin::Converter::Adapters
