/*
 * Links the crop use case with the panel and the optional frame on the player. Calls from the use
 * case set the frame and panel without being announced back, while choices made in the panel
 * update the frame first and are then reported to the observers. The current and the original
 * aspect ratio are remembered, since the panel's "as original" and orientation choices are worked
 * out from them.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropPresenter.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Tavrin::Converter::Adapters {
namespace {

using Observer = UseCases::ICropPresenterObserver;

std::optional<double> RatioOfType(CropAspectTypes::AspectType type)
{
    switch (type) {
    case CropAspectTypes::SixteenToNine: return 16.0 / 9.0;
    case CropAspectTypes::FourToThree: return 4.0 / 3.0;
    case CropAspectTypes::ThreeToTwo: return 3.0 / 2.0;
    case CropAspectTypes::NineToSixteen: return 9.0 / 16.0;
    case CropAspectTypes::ThreeToFour: return 3.0 / 4.0;
    case CropAspectTypes::TwoToThree: return 2.0 / 3.0;
    case CropAspectTypes::OneToOne: return 1.0;
    // Types without a fixed ratio, AsOriginal among them, give nothing; OnAspectRatioChanged then
    // turns to the source's ratio.
    default: return std::nullopt;
    }
}

}  // namespace

CropPresenter::CropPresenter(std::shared_ptr<ICropPanelPresenter> panelPresenter, std::function<double()> devicePixelRatio)
    : m_panelPresenter(std::move(panelPresenter)), m_devicePixelRatio(std::move(devicePixelRatio))
{
    m_panelPresenter->RegisterEventHandler(this);
}

CropPresenter::~CropPresenter()
{
    m_panelPresenter->UnregisterEventHandler(this);
    // The frame's presenter is shared and may outlive this object, so it must drop its pointer
    // here.
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->UnregisterEventHandler(this);
}

CropAspectTypes::AspectType CropPresenter::TypeOfRatio(double ratio)
{
    // Every type listed has a ratio, so dereferencing the optional is valid. 1920 / 1080 gives the
    // same double as 16 / 9 and matches; 1366 / 768 is about 1.7786 and yields None.
    for (const AspectType type : {SixteenToNine, ThreeToTwo, OneToOne, FourToThree, NineToSixteen, ThreeToFour, TwoToThree})
        if (std::abs(*RatioOfType(type) - ratio) < std::numeric_limits<double>::epsilon())
            return type;
    return None;
}

void CropPresenter::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void CropPresenter::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }

void CropPresenter::SetCropAreaPresenter(const std::shared_ptr<UseCases::ICropAreaPresenter>& area)
{
    // The old presenter is released first, so its events stop and passing the same one again
    // leaves a single registration. Null just detaches. The new one gets no work rectangle here;
    // RefreshWorkRect sends the stored one.
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->UnregisterEventHandler(this);
    m_cropAreaPresenter = area;
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->RegisterEventHandler(this);
}

void CropPresenter::SetWorkRect(const QRectF& rect)
{
    const double ratio = m_devicePixelRatio ? m_devicePixelRatio() : 1.0;
    // A zero or negative ratio falls back to 1. At 1.5, a rectangle 1920 by 1080 becomes 1280 by
    // 720.
    const double dpr = ratio > 0 ? ratio : 1.0;
    // Stored even when no frame is attached, so that RefreshWorkRect can deliver it later.
    m_workRect = QRectF(rect.x() / dpr, rect.y() / dpr, rect.width() / dpr, rect.height() / dpr);
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetWorkRect(m_workRect);
}

void CropPresenter::SetRelativeFrame(const QRectF& relative)
{
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetRelativeFrameInScene(relative);
}

void CropPresenter::SetCropAreaEnabled(bool on)
{
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetCropAreaEnabled(on);
}

void CropPresenter::SetAspectRatio(double ratio)
{
    m_aspectRatio = ratio;
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetAspectRatio(ratio);
    // A ratio that is no preset, such as 1.85, shows as None in the panel.
    m_panelPresenter->SetFrameAspect(TypeOfRatio(ratio));
}

void CropPresenter::SetKeepAspectRatio(bool keep)
{
    if (!m_cropAreaPresenter)
        return;
    m_cropAreaPresenter->SetKeepAspectRatio(keep);
    m_panelPresenter->KeepProportionsAspectRatio(keep);
}

void CropPresenter::UpdateResolutionSize(const std::pair<unsigned, unsigned>& size) { m_panelPresenter->SetResolutionSize(size); }

void CropPresenter::UpdateOriginalAspectRatio(const std::pair<unsigned, unsigned>& size)
{
    if (size.second == 0)  // no source size yet: no ratio to offer
        return;
    // The cast comes before the division; in whole numbers 1920 / 1080 would be 1.
    m_originalAspectRatio = static_cast<double>(size.first) / size.second;
    m_panelPresenter->SetOriginalAspectType(TypeOfRatio(*m_originalAspectRatio));
}

void CropPresenter::RefreshWorkRect()
{
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetWorkRect(m_workRect);
}

void CropPresenter::UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size) { m_panelPresenter->UpdateFrameOrientation(size); }

void CropPresenter::OnNeedUpdateOverlay() { m_observers.Execute(&Observer::OnNeedUpdateOverlay); }

void CropPresenter::OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio)
{
    m_observers.Execute(&Observer::OnSelectionFrameGeometryChanged, relativeFrame, aspectRatio);
}

void CropPresenter::OnCursorChanged(Qt::CursorShape shape) { m_observers.Execute(&Observer::OnAreaCursorChanged, shape); }

// A free resize with proportions not kept is no longer the preset.
void CropPresenter::OnHandleResizing() { m_panelPresenter->ResetSelectedAspect(); }

void CropPresenter::OnAspectRatioChanged(AspectType type)
{
    if (const auto preset = RatioOfType(type))
        m_aspectRatio = preset;
    else
        m_aspectRatio = m_originalAspectRatio;
    // With neither a preset nor a known source ratio, 1.0 is sent out but m_aspectRatio stays
    // empty, so a later orientation change has nothing to turn.
    const double r = m_aspectRatio.value_or(1.0);
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetAspectRatio(r);
    m_observers.Execute(&Observer::OnAspectRatioChanged, r);
}

void CropPresenter::OnKeepProportionsAspectRatioChanged(bool keep)
{
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetKeepAspectRatio(keep);
    m_observers.Execute(&Observer::OnKeepProportionsAspectRatioChanged, keep);
}

// The new orientation itself is not needed, as turning the frame always inverts the ratio: 16:9,
// about 1.78, becomes 0.5625. An empty or zero ratio has no inverse and is left alone.
void CropPresenter::OnFrameOrientationChanged(FrameOrientation)
{
    if (!m_aspectRatio || *m_aspectRatio == 0)
        return;
    m_aspectRatio = 1.0 / *m_aspectRatio;
    const double r = *m_aspectRatio;
    if (m_cropAreaPresenter)
        m_cropAreaPresenter->SetAspectRatio(r);
    m_observers.Execute(&Observer::OnAspectRatioChanged, r);
}

}  // namespace Tavrin::Converter::Adapters
