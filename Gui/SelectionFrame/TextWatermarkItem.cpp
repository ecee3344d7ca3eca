#include "Gui/SelectionFrame/TextWatermarkItem.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Tavrin::Gui {

void TextWatermarkItem::SetText(const QString& text)
{
    m_text = text;
    update();
}

void TextWatermarkItem::SetFont(const QFont& font)
{
    m_font = font;
    update();
}

void TextWatermarkItem::SetFillColor(const QColor& color)
{
    m_fill = color;
    update();
}

void TextWatermarkItem::SetOutlineColor(const QColor& color)
{
    m_outline = color;
    update();
}

void TextWatermarkItem::PaintContent(QPainter* painter, const QRectF& frame) const
{
    if (m_text.isEmpty())
        return;
    QFont font = m_font;
    font.setPointSizeF(100);
    QPainterPath path;
    path.addText(0, 0, font, m_text);
    const QRectF bounds = path.boundingRect();
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    // The same fit as the captions picture of the conversion: a margin for the outline.
    const double margin = std::max(2.0, frame.height() * 0.06);
    const double scale = std::min((frame.width() - 2 * margin) / bounds.width(), (frame.height() - 2 * margin) / bounds.height());
    if (scale <= 0)
        return;
    painter->save();
    painter->translate(frame.center());
    painter->scale(scale, scale);
    painter->translate(-bounds.center());
    // Drawn opaque: the caption's transparency is the frame's, applied once to what is drawn
    // here, as the converter lays the opaque captions picture over the video at that alpha.
    QColor outline = m_outline, fill = m_fill;
    outline.setAlpha(255);
    fill.setAlpha(255);
    QPen pen(outline, std::max(1.0, margin / scale));
    pen.setJoinStyle(Qt::RoundJoin);
    painter->strokePath(path, pen);
    painter->fillPath(path, fill);
    painter->restore();
}

}  // namespace Tavrin::Gui
