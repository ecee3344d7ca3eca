#pragma once
// Paints preset and group items as the panel's square tiles: rounded frame, 112-pixel
// picture and caption; hover, pressed (selected or group-marked) and disabled looks.
#include <QStyledItemDelegate>

class PresetItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit PresetItemDelegate(QObject* parent);

    void SetItemSize(int width, int height);
    // Widens every tile by the spacing and shifts its content right by it.
    void SetItemSpacing(int spacing);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int m_width = 0;
    int m_height = 0;
    int m_spacing = 0;
};
