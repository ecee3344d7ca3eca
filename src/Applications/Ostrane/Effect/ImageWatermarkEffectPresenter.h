#pragma once
// The image watermark on the player's picture: a picture item in a selection frame.
#include "src/Applications/Ostrane/Effect/IEffectPresenter.h"

#include <memory>

class QGraphicsScene;

namespace Tavrin {
namespace Gui {
class ISelectionFrameEventHandler;
class ImageWatermarkItem;
}  // namespace Gui

class ImageWatermarkEffectPresenter : public EffectPresenter {
public:
    static std::shared_ptr<IEffectPresenter> CreatePresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ImageWatermarkEffectPresenter(QGraphicsScene* scene, Gui::ISelectionFrameEventHandler* handler);
    ~ImageWatermarkEffectPresenter() override;

    std::string GetEffectId() const override;
    bool IsActive() const override;
    void ChangeParameters(const Core::Property& record) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetFrameRect(const QRectF& rect) override;
    Gui::ImageWatermarkItem& GetItem() const { return *m_item; }

    // A new picture's frame when the record has none: its own size, at most half the work
    // rect each way, centred.
    static QRectF CalculateFrameRect(int imageWidth, int imageHeight, const QRectF& workRect);

private:
    void ApplyParameters(const std::string& path, bool keepAspectRatio, int transparency, const QRectF& frame);

    QGraphicsScene* m_scene;
    std::unique_ptr<Gui::ImageWatermarkItem> m_item;
    std::string m_path;
    bool m_keepAspectRatio = true;
    int m_transparency = 255;
};

}  // namespace Tavrin
