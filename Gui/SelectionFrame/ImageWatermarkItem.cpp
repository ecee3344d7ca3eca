/*
 * Stretches its picture over the whole frame; the proportions hold only as far as the base class
 * keeps the frame at the aspect given here.
 */
#include "Gui/SelectionFrame/ImageWatermarkItem.h"

#include <QPainter>

namespace Tavrin::Gui {

void ImageWatermarkItem::SetImage(const QPixmap& pixmap, const QRectF& sceneFrame)
{
    // Stored before the frame is set, so a handler told of the new frame already finds the new
    // picture.
    m_pixmap = pixmap;
    SetFrameInScene(sceneFrame);
}

double ImageWatermarkItem::ContentAspect() const
{
    return m_pixmap.isNull() ? 0 : static_cast<double>(m_pixmap.width()) / m_pixmap.height();
}

void ImageWatermarkItem::PaintContent(QPainter* painter, const QRectF& frame) const
{
    if (!m_pixmap.isNull())
        painter->drawPixmap(frame, m_pixmap, QRectF(m_pixmap.rect()));
}

}  // namespace Tavrin::Gui
