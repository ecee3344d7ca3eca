#pragma once
// Owns the crop frame item on a scene laid over the picture and relays its events; the
// frame's size goes to nobody else. Works on any QGraphicsScene.
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropAreaControl.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/ICropFrameItem.h"

#include <memory>
#include <string>

class QGraphicsScene;

namespace Tavrin::Gui {
class ISelectionFrameEventHandler;
}

namespace Tavrin::Converter::Details {

class CropFrameItem;

class CropAreaControl : public ICropFrameItemObserver, public Adapters::ICropAreaControl {
public:
    // The handler is kept for the overlay's owner and never called.
    static std::shared_ptr<CropAreaControl> CreateCropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler = nullptr);

    CropAreaControl(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~CropAreaControl() override;

    std::string GetEffectId() const;
    CropFrameItem* GetItem() const { return m_item.get(); }

    // Adapters::ICropAreaControl
    void SetWorkRect(const QRectF& rect) override;
    void SetRelativeFrameInScene(const QRectF& relative) override;
    void SetEnabled(bool on) override;
    void SetAspectRatio(double ratio) override;
    void SetKeepAspectRatio(bool keep) override;
    QRectF GetSelectionFrameRect() const override;
    // ICropFrameItemObserver
    void OnNeedUpdate() override;
    void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnHandleResizing() override;

    void RegisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;
    void UnregisterEventHandler(Adapters::ICropAreaControlObserver* observer) override;

private:
    void CreateItem();

    Core::EventHandlerList<Adapters::ICropAreaControlObserver> m_observers;
    std::unique_ptr<CropFrameItem> m_item;
    QGraphicsScene* m_scene;
    Gui::ISelectionFrameEventHandler* m_handler;
};

}  // namespace Tavrin::Converter::Details
