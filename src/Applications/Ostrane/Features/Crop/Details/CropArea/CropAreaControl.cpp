/*
 * Places one crop frame item on a scene and stands between it and the presenter. Setters go
 * straight down to the item; the item's events come back up through the observer methods and are
 * passed to the registered observers. Each geometry change also feeds the crop statistics. The
 * item exists from construction to destruction, so the forwarding methods use it without a check.
 */
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropAreaControl.h"

#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"
#include "src/Applications/Ostrane/Statistics/Editor/CropRotateStatisticsHandler.h"

#include <QGraphicsScene>

namespace Tavrin::Converter::Details {

using Observer = Adapters::ICropAreaControlObserver;

std::shared_ptr<CropAreaControl> CropAreaControl::CreateCropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler)
{
    return std::make_shared<CropAreaControl>(scene, handler);
}

CropAreaControl::CropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler) : m_scene(scene), m_handler(handler)
{
    CreateItem();
}

CropAreaControl::~CropAreaControl()
{
    // The scene must still be alive here, because it is held by a plain pointer. Removing the item
    // gives its ownership back from the scene, so that only the unique_ptr deletes it.
    m_item->UnregisterEventHandler(this);
    if (m_scene && m_item->scene() == m_scene)
        m_scene->removeItem(m_item.get());
}

void CropAreaControl::CreateItem()
{
    // A repeated call keeps the existing item and its registration.
    if (m_item)
        return;
    m_item = std::make_unique<CropFrameItem>();
    m_item->RegisterEventHandler(this);
    m_item->SetEnabled(true);
    // Without a scene the item still holds and reports a frame, but is not shown.
    if (m_scene)
        m_scene->addItem(m_item.get());
}

std::string CropAreaControl::GetEffectId() const { return GUI_EFFECT_CROP; }

void CropAreaControl::SetWorkRect(const QRectF& rect) { m_item->SetWorkRect(rect); }
void CropAreaControl::SetRelativeFrameInScene(const QRectF& relative) { m_item->SetRelativeFrameInScene(relative); }
void CropAreaControl::SetEnabled(bool on) { m_item->SetEnabled(on); }
void CropAreaControl::SetAspectRatio(double ratio) { m_item->SetAspectRatio(ratio); }
void CropAreaControl::SetKeepAspectRatio(bool keep) { m_item->SetKeepAspectRatio(keep); }
QRectF CropAreaControl::GetSelectionFrameRect() const { return m_item->GetSelectionFrameRect(); }

void CropAreaControl::OnNeedUpdate() { m_observers.Execute(&Observer::OnNeedUpdate); }
void CropAreaControl::OnSelectionFrameGeometryChanged(const QRectF& relativeFrame)
{
    m_observers.Execute(&Observer::OnSelectionFrameGeometryChanged, relativeFrame);
    // Statistics take the frame in scene units, truncated.
    const QRectF frame = m_item->GetSelectionFrameRect();
    auto& statistics = CropRotateStatisticsHandler::GetInstance();
    statistics.SetWidth(static_cast<int>(frame.width()));
    statistics.SetHeigth(static_cast<int>(frame.height()));
}
void CropAreaControl::OnCursorChanged(Qt::CursorShape shape) { m_observers.Execute(&Observer::OnCursorChanged, shape); }
void CropAreaControl::OnHandleResizing() { m_observers.Execute(&Observer::OnHandleResizing); }

void CropAreaControl::RegisterEventHandler(Observer* observer) { m_observers.Add(observer); }
void CropAreaControl::UnregisterEventHandler(Observer* observer) { m_observers.Remove(observer); }

}  // namespace Tavrin::Converter::Details
