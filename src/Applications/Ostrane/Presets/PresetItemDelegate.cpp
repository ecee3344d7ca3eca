/*
 * Draws one tile for each item from the data roles that the item carries. The item's state picks
 * the colours, the border width and which picture role is read; then the frame, the picture and
 * the caption are painted in that order, each over the last. Size and spacing start at zero, so
 * they have to be set before the view asks for a size hint.
 */
#include "src/Applications/Ostrane/Presets/PresetItemDelegate.h"

#include "src/Applications/Ostrane/Presets/IPresetsWidget.h"

#include <QPainter>
#include <QPainterPath>

#include <glog/logging.h>

namespace {

const QColor ICON_BACKGROUND_COLOR_DEFAULT(Qt::transparent);
const QColor ICON_BACKGROUND_COLOR_HOVERED("#2A2D3C");
const QColor ICON_BACKGROUND_COLOR_PRESSED("#1D223D");
const QColor ICON_BORDER_COLOR_DEFAULT("#303344");
const QColor ICON_BORDER_COLOR_HOVERED("#2A2D3C");
const QColor ICON_BORDER_COLOR_PRESSED("#94A6FF");
const QColor TEXT_COLOR_DEFAULT("#B4BAD0");
const QColor TEXT_COLOR_HOVERED("#FFFFFF");
const QColor TEXT_COLOR_PRESSED("#FFFFFF");
const QColor TEXT_COLOR_DISABLED("#666B7E");

constexpr int kPicture = 112;

}  // namespace

PresetItemDelegate::PresetItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void PresetItemDelegate::SetItemSize(int width, int height)
{
    m_width = width;
    m_height = height;
}

void PresetItemDelegate::SetItemSpacing(int spacing) { m_spacing = spacing; }

QSize PresetItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // The spacing is added to the width alone: a 126-wide tile with a spacing of 10 takes 136, and
    // the height stays as set.
    return {m_width + m_spacing, m_height};
}

void PresetItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);

    const QString caption = index.data(Qt::DisplayRole).toString();
    QColor text = TEXT_COLOR_DEFAULT;
    QColor background = ICON_BACKGROUND_COLOR_DEFAULT;
    QColor border = ICON_BORDER_COLOR_DEFAULT;
    QIcon picture;
    int borderWidth = 1;
    const bool marked = index.data(Tavrin::IPresetsWidget::GroupSelectedRole).toBool();

    // A disabled tile ignores hover and selection altogether.
    if (!(opt.state & QStyle::State_Enabled)) {
        text = TEXT_COLOR_DISABLED;
        picture = qvariant_cast<QIcon>(index.data(Tavrin::IPresetsWidget::IconDisabledRole));
    } else {
        if (opt.state & QStyle::State_MouseOver) {
            text = TEXT_COLOR_HOVERED;
            background = ICON_BACKGROUND_COLOR_HOVERED;
            border = ICON_BORDER_COLOR_HOVERED;
        }
        // Runs after the hover branch and replaces all its colours, so a selected tile looks the
        // same under the mouse. Hover alone sets no picture and uses the normal one below.
        if ((opt.state & QStyle::State_Selected) || marked) {
            text = TEXT_COLOR_PRESSED;
            border = ICON_BORDER_COLOR_PRESSED;
            background = ICON_BACKGROUND_COLOR_PRESSED;
            picture = qvariant_cast<QIcon>(index.data(Tavrin::IPresetsWidget::IconPressedRole));
            borderWidth = 2;
        }
    }
    // An item without a picture for its state yields a null icon here and is drawn with its normal
    // picture.
    if (picture.isNull())
        picture = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));

    const QList<QSize> sizes = picture.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty() || sizes.first() != QSize(kPicture, kPicture)) {
        // An icon without any picture is logged as -1 x -1. The check only reports, and painting
        // goes on.
        const QSize size = sizes.isEmpty() ? QSize(-1, -1) : sizes.first();
        LOG(INFO) << QStringLiteral("Preset %1 icon has wrong size (%2 x %3)!")
                         .arg(caption)
                         .arg(size.width())
                         .arg(size.height())
                         .toStdString();
    }

    // The view shares its painter among tiles, so the hint, pen and font are restored at the end.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect r = opt.rect;
    const QPoint p(r.x() + m_spacing + 7, r.y() + 20);
    // A pen is centred on its path, so the path is inset by half the pen: 1 + 110 + 1 and 0.5 +
    // 111 + 0.5 both give an outer edge of 112. Without this the tile would seem to grow when
    // selected.
    const QRectF frame = borderWidth == 2 ? QRectF(p.x() + 1, p.y() + 1, 110, 110) : QRectF(p.x() + 0.5, p.y() + 0.5, 111, 111);
    QPainterPath path;
    path.addRoundedRect(frame, 12, 12, Qt::AbsoluteSize);
    painter->setPen(QPen(border, borderWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->fillPath(path, background);
    painter->drawPath(path);

    // The target rectangle scales a picture of another size to the tile's 112 pixels.
    painter->drawPixmap(QRect(p, QSize(kPicture, kPicture)),
                        picture.pixmap(QSize(kPicture, kPicture), QIcon::Normal, QIcon::Off));

    QFont font(QStringLiteral("Lucida Grande"));
    font.setPixelSize(11);
    painter->setFont(font);
    painter->setPen(text);
    const QRect band(QPoint(r.x() + 7, r.y() + 131), QPoint(r.right() - 7, r.bottom()));
    // The caption is cut to the picture's width, not to the wider band it is centred in.
    painter->drawText(band, Qt::AlignCenter, QFontMetrics(font).elidedText(caption, Qt::ElideRight, kPicture));
    painter->restore();
}
