/*
 * Sits between the crop use case and the control that draws the selection frame. Requests go down
 * to the control and are dropped when there is none; the control's events go up to the registered
 * observers. Registration with the control lasts as long as this object.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropAreaPresenter.h"

namespace Tavrin::Converter::Adapters {

using Observer = UseCases::ICropAreaPresenterObserver;

CropAreaPresenter::CropAreaPresenter(const std::shared_ptr<ICropAreaControl>& control) : m_control(control)
{
    if (m_control)
        m_control->RegisterEventHandler(this);
}

CropAreaPresenter::~CropAreaPresenter()
{
    // The control is shared and may live on, so it must not keep a pointer to this object.
    if (m_control)
        m_control->UnregisterEventHandler(this);
}

void CropAreaPresenter::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void CropAreaPresenter::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }

void CropAreaPresenter::SetWorkRect(const QRectF& rect)
{
    if (m_control)
        m_control->SetWorkRect(rect);
}

void CropAreaPresenter::SetRelativeFrameInScene(const QRectF& relative)
{
    if (m_control)
        m_control->SetRelativeFrameInScene(relative);
}

void CropAreaPresenter::SetCropAreaEnabled(bool on)
{
    if (m_control)
        m_control->SetEnabled(on);
}

void CropAreaPresenter::SetAspectRatio(double ratio)
{
    if (m_control)
        m_control->SetAspectRatio(ratio);
}

void CropAreaPresenter::SetKeepAspectRatio(bool keep)
{
    if (m_control)
        m_control->SetKeepAspectRatio(keep);
}

void CropAreaPresenter::OnNeedUpdate() { m_observers.Execute(&Observer::OnNeedUpdateOverlay); }
void CropAreaPresenter::OnCursorChanged(Qt::CursorShape shape) { m_observers.Execute(&Observer::OnCursorChanged, shape); }

void CropAreaPresenter::OnSelectionFrameGeometryChanged(const QRectF& relativeFrame)
{
    // The frame's true shape on the screen, whatever the shape of the picture.
    const QRectF frame = m_control->GetSelectionFrameRect();
    // The relative frame can't give this ratio: half the width and half the height of a 1920x1080
    // picture is 1:1 in relative terms but about 1.78 on the screen. A frame without height
    // reports 0 instead of dividing by zero.
    const double ratio = frame.height() > 0 ? frame.width() / frame.height() : 0.0;
    m_observers.Execute(&Observer::OnSelectionFrameGeometryChanged, relativeFrame, ratio);
}

void CropAreaPresenter::OnHandleResizing() { m_observers.Execute(&Observer::OnHandleResizing); }

}  // namespace Tavrin::Converter::Adapters
