/*
 * Draws a fixed-size list row from model roles, using its own colours and font instead of the
 * view's. The state flags are reduced to one look (pressed, hovered or default), which picks the
 * background, the text colour and the role the icon is read from. The roles must match what
 * EffectListWidget::ShowEffectsList stores.
 */
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectItemDelegate.h"

#include <QIcon>
#include <QPainter>

#include <algorithm>

namespace Tavrin {

namespace {
const QColor EFFECT_ITEM_BACKGROUND_COLOR_DEFAULT("#121316");
const QColor EFFECT_ITEM_BACKGROUND_COLOR_HOVERED("#20222e");
const QColor EFFECT_ITEM_BACKGROUND_COLOR_PRESSED("#121316");
const QColor EFFECT_ITEM_TEXT_COLOR_DEFAULT("#b4bad0");
const QColor EFFECT_ITEM_TEXT_COLOR_HOVERED("#ffffff");
const QColor EFFECT_ITEM_TEXT_COLOR_PRESSED("#94a6ff");
}  // namespace

EffectItemDelegate::EffectItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void EffectItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool enabled = option.state & QStyle::State_Enabled;
    // Pressed means selected here, so the current entry keeps this look after the mouse button is
    // released. It wins over hover, and a disabled entry gets neither.
    const bool pressed = enabled && (option.state & QStyle::State_Selected);
    const bool hovered = !pressed && enabled && (option.state & QStyle::State_MouseOver);
    const QColor background = pressed   ? EFFECT_ITEM_BACKGROUND_COLOR_PRESSED
                              : hovered ? EFFECT_ITEM_BACKGROUND_COLOR_HOVERED
                                        : EFFECT_ITEM_BACKGROUND_COLOR_DEFAULT;
    const QColor text = pressed   ? EFFECT_ITEM_TEXT_COLOR_PRESSED
                        : hovered ? EFFECT_ITEM_TEXT_COLOR_HOVERED
                                  : EFFECT_ITEM_TEXT_COLOR_DEFAULT;
    const int iconRole = pressed ? Qt::UserRole + 2 : hovered ? Qt::UserRole + 3 : Qt::UserRole + 1;

    const QRect r = option.rect;
    // The font and pen set below must not leak into the rows painted next.
    painter->save();
    painter->fillRect(r, background);
    const QIcon icon = index.data(iconRole).value<QIcon>();
    // A square at the entry's height, whatever the list's width: stretched to the width
    // beyond the entry's own 237 pixels, the picture would run into the text.
    const int side = std::min(17, r.height() - 8);
    // At the hinted height of 24 the side is min(17, 24 - 8) = 16, so the icon covers 8 to 24
    // across and the text starts at 36.
    const QRect iconRect(r.topLeft() + QPoint(8, 4), QSize(side, side));
    if (!icon.isNull())
        icon.paint(painter, iconRect);
    QFont font;
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(text);
    const QRect textRect(r.topLeft() + QPoint(36, 4), r.bottomRight() - QPoint(0, 4));
    const QString label = painter->fontMetrics().elidedText(index.data(Qt::UserRole + 4).toString(), Qt::ElideRight, 202);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    painter->restore();
}

// The height must equal the 24 pixels per entry that EffectListWidget::UpdateListSize counts with.
QSize EffectItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {237, 24}; }

}  // namespace Tavrin
