/*
 * Sizes and paints rows in fixed pixel measures. paint lays down the highlight first, then the
 * badge, then the line, because later drawing covers earlier. The badge comes from the item's
 * AccelerationRole: BadgeBase maps it to a picture path and GetAdditionalIcon completes that path
 * for the row's state.
 */
#include "src/Applications/Ostrane/Presets/InGroupItemDelegate.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QApplication>
#include <QPainter>

namespace Tavrin {

namespace {

const QColor ITEM_BORDER_COLOR("#252a39");
const QColor ITEM_HIGHLIGHT_COLOR("#20222e");

// Gives the resource path without its state suffix; an empty string means the value has no badge.
QString BadgeBase(int badge)
{
    switch (badge) {
    case IPresetsWidget::QuickpassIconRole:
        return QStringLiteral(":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_quickpass");
    case IPresetsWidget::IntelIconRole:
        return QStringLiteral(":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_intel");
    case IPresetsWidget::NvencIconRole:
        return QStringLiteral(":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_nvenc");
    case IPresetsWidget::AmfIconRole:
        return QStringLiteral(":/PresetsWidget/Icons/Acceleration/ingroupitem_icon_amf");
    default:
        return {};
    }
}

}  // namespace

InGroupItemDelegate::InGroupItemDelegate(bool wide, QObject* parent) : QStyledItemDelegate(parent), m_wide(wide) {}

QSize InGroupItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_wide ? QSize(608, 80) : QSize(592, 80);
}

QIcon InGroupItemDelegate::GetAdditionalIcon(int badge, QStyle::State state) const
{
    const QString base = BadgeBase(badge);
    if (base.isEmpty())
        return {};
    // Hovered and selected rows share one picture, so an Nvenc badge under the mouse ends in
    // nvenc_hovered_pressed.png and otherwise in nvenc_normal.png.
    const bool lit = state & (QStyle::State_MouseOver | QStyle::State_Selected);
    return QIcon(base + (lit ? QStringLiteral("_hovered_pressed.png") : QStringLiteral("_normal.png")));
}

void InGroupItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // A copy is needed because initStyleOption fills in the item's data, which the text rectangle
    // below is worked out from.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // An option without a widget falls back to the application's style.
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();

    if (opt.state & (QStyle::State_Selected | QStyle::State_MouseOver))
        painter->fillRect(opt.rect, ITEM_HIGHLIGHT_COLOR);

    const QVariant badge = index.data(IPresetsWidget::AccelerationRole);
    // An item without the role is checked separately, since its value would otherwise read as 0.
    if (badge.isValid() && badge.toInt() != IPresetsWidget::NoAccelerationRole) {
        const QPixmap picture = GetAdditionalIcon(badge.toInt(), opt.state).pixmap(QSize(117, 30), QIcon::Normal, QIcon::Off);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        // Offsets count from the style's text area, not the row: a text left edge at 10 puts the
        // badge at 443.
        painter->drawPixmap(text.left() + 433, text.top() + 24, picture);
    }

    const QPoint origin = opt.rect.topLeft();
    painter->setPen(ITEM_BORDER_COLOR);
    painter->drawLine(origin.x(), origin.y() + 80, origin.x() + 592, origin.y() + 80);
    painter->restore();
}

}  // namespace Tavrin
