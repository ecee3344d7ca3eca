#pragma once
// A selection frame holding a picture, scaled into the frame.
#include "Gui/SelectionFrame/SelectionFrameGraphicsItem.h"

#include <QPixmap>

namespace Tavrin::Gui {

class ImageWatermarkItem : public SelectionFrameGraphicsItem {
public:
    using SelectionFrameGraphicsItem::SelectionFrameGraphicsItem;

    const QPixmap& GetPixmap() const { return m_pixmap; }
    // The picture and where its frame goes (scene coordinates).
    void SetImage(const QPixmap& pixmap, const QRectF& sceneFrame);

protected:
    double ContentAspect() const override;
    void PaintContent(QPainter* painter, const QRectF& frame) const override;

private:
    QPixmap m_pixmap;
};

}  // namespace Tavrin::Gui
