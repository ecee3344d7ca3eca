#pragma once
// Paints the rows of the preset pop-up lists under their row widgets: the hovered or
// selected background, the acceleration badge and the separator line.
#include <QIcon>
#include <QStyle>
#include <QStyledItemDelegate>

namespace Tavrin {

class InGroupItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // wide: the pop-up scrolls (six presets or more).
    InGroupItemDelegate(bool wide, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The badge picture of an AccelerationRole value; empty for a value without a badge.
    QIcon GetAdditionalIcon(int badge, QStyle::State state) const;

private:
    bool m_wide;
};

}  // namespace Tavrin
