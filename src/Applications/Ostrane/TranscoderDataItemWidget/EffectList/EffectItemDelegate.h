#pragma once
// Paints an entry of the effect list: its icon and its name, in the colours of its state.
#include <QStyledItemDelegate>

namespace Tavrin {

class EffectItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EffectItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace Tavrin
