#pragma once
// The main window's media list. Files dragged in from outside go to the registered drop
// observers instead of the model; a row dragged inside the list reorders the list through
// the model, with a picture of its row widget. It paints its own background and reports
// current-row, scroll and scroll-bar changes. A data change lays the rows out again only
// when a changed row's size hint no longer matches its laid-out height. GUI thread only.
#include <QColor>
#include <QList>
#include <QListView>
#include <QPoint>

namespace Tavrin::Gui {
class IDragDropEventFilterObserver;
}

class DragDropListView : public QListView {
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ GetBackgroundColor WRITE SetBackgroundColor)
public:
    explicit DragDropListView(QWidget* parent = nullptr);

    // Observers are asked in registration order and are not owned.
    void InstallDragDropObserver(Tavrin::Gui::IDragDropEventFilterObserver* observer);
    void RemoveDragDropObserver(Tavrin::Gui::IDragDropEventFilterObserver* observer);

    QColor GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor& color);
    // The frame colour of a dragged row's picture: the background inverted, at half its alpha.
    static QColor DragFrameColor(const QColor& background);

signals:
    void currentRowChanged(int row);
    void ScrollBarVisibilityChanged(bool visible);
    void Scrolled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QVector<int>& roles = QVector<int>()) override;

private slots:
    void OnElementDropped(QModelIndex index);

private:
    // True when an observer accepts one of the event's files.
    bool AcceptsFileDrag(const QMimeData* data) const;
    // True when every changed row is laid out at the height its size hint asks now.
    bool KeepsRowHeights(const QModelIndex& topLeft, const QModelIndex& bottomRight) const;
    bool CoveredByRowWidgets(const QModelIndex& topLeft, const QModelIndex& bottomRight) const;

    QList<Tavrin::Gui::IDragDropEventFilterObserver*> m_observers;
    QColor m_backgroundColor;
    bool m_scrollBarVisible = false;
    QPoint m_pressPosition;
};
