#pragma once
// A selection frame holding a caption: the text with fill and outline, centred in the frame
// and as large as the frame allows, drawn as the converter's captions picture draws it.
#include "Gui/SelectionFrame/SelectionFrameGraphicsItem.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace Tavrin::Gui {

class TextWatermarkItem : public SelectionFrameGraphicsItem {
public:
    using SelectionFrameGraphicsItem::SelectionFrameGraphicsItem;

    QString GetText() const { return m_text; }
    void SetText(const QString& text);
    void SetFont(const QFont& font);
    void SetFillColor(const QColor& color);
    void SetOutlineColor(const QColor& color);
    bool IsRendered() const override { return !m_text.isEmpty() && SelectionFrameGraphicsItem::IsRendered(); }

protected:
    double ContentAspect() const override { return 0; }
    void PaintContent(QPainter* painter, const QRectF& frame) const override;

private:
    QString m_text;
    QFont m_font;
    QColor m_fill{255, 255, 255};
    QColor m_outline{0, 0, 0};
};

}  // namespace Tavrin::Gui
