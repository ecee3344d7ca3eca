#include "src/Applications/Ostrane/DragDropListView.h"

#include "Gui/IDragDropEventFilterObserver.h"

#include <QAccessible>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>

#include <memory>

DragDropListView::DragDropListView(QWidget* parent) : QListView(parent) {}

void DragDropListView::InstallDragDropObserver(Tavrin::Gui::IDragDropEventFilterObserver* observer)
{
    if (observer && !m_observers.contains(observer))
        m_observers.append(observer);
}

void DragDropListView::RemoveDragDropObserver(Tavrin::Gui::IDragDropEventFilterObserver* observer)
{
    m_observers.removeAll(observer);
}

void DragDropListView::SetBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    viewport()->update();
}

QColor DragDropListView::DragFrameColor(const QColor& background)
{
    return QColor(255 - background.red(), 255 - background.green(), 255 - background.blue(), background.alpha() / 2);
}

void DragDropListView::mousePressEvent(QMouseEvent* event)
{
    m_pressPosition = event->localPos().toPoint();
    QAbstractItemView::mousePressEvent(event);
}

void DragDropListView::keyPressEvent(QKeyEvent* event)
{
    // Left, right and a bare space belong to the window (the player uses them).
    const int key = event->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right || (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier)) {
        event->ignore();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void DragDropListView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        painter.setPen(QPen(Qt::transparent, 0));
        painter.setBrush(QBrush(m_backgroundColor, Qt::SolidPattern));
        painter.drawRect(viewport()->rect());
    }
    const bool visible = verticalScrollBar()->isVisible();
    if (visible != m_scrollBarVisible) {
        m_scrollBarVisible = visible;
        emit ScrollBarVisibilityChanged(visible);
    }
    QListView::paintEvent(event);
}

bool DragDropListView::AcceptsFileDrag(const QMimeData* data) const
{
    const QList<QUrl> urls = data->urls();
    for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
        const std::string path = url->toLocalFile().toUtf8().toStdString();
        for (auto* observer : m_observers) {
            if (observer->HandleFileDrag(path))
                return true;
        }
    }
    return false;
}

void DragDropListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && AcceptsFileDrag(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QAbstractItemView::dragEnterEvent(event);
}

void DragDropListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls() && AcceptsFileDrag(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QListView::dragMoveEvent(event);
}

void DragDropListView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        QListView::dropEvent(event);
        return;
    }
    const QList<QUrl> urls = event->mimeData()->urls();
    // A copy: an observer may register or remove observers while it handles the drop.
    const auto observers = m_observers;
    for (auto url = urls.crbegin(); url != urls.crend(); ++url) {
        const std::string path = url->toLocalFile().toUtf8().toStdString();
        for (auto* observer : observers)
            observer->HandleFileDrop(path);
    }
    event->acceptProposedAction();
}

void DragDropListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    emit Scrolled();
}

void DragDropListView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    if (selectionModel() && !currentIndex().isValid() && !selected.indexes().isEmpty())
        selectionModel()->setCurrentIndex(selected.indexes().first(), QItemSelectionModel::Current);
    QListView::selectionChanged(selected, deselected);
}

void DragDropListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    emit currentRowChanged(current.row());
    QListView::currentChanged(current, previous);
}

void DragDropListView::startDrag(Qt::DropActions supportedActions)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !model())
        return;
    std::unique_ptr<QMimeData> data(model()->mimeData({index}));
    if (!data)
        return;
    auto* drag = new QDrag(this);
    if (QWidget* row = indexWidget(index)) {
        QPixmap picture(row->size());
        picture.fill(m_backgroundColor);
        row->render(&picture, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
        QPainter painter(&picture);
        painter.setPen(QPen(DragFrameColor(m_backgroundColor), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)));
        painter.end();
        drag->setPixmap(picture);
        drag->setHotSpot(m_pressPosition - row->pos());
    }
    drag->setMimeData(data.release());
    drag->exec(supportedActions, Qt::MoveAction);
}

// QListView answers every data change with a layout of all rows (a size hint each) and a
// repaint of all it shows; a row whose height stays needs only its own repaint, which
// QAbstractItemView's handling does.
// A row under its own widget is not repainted either: the widget takes the new data and
// repaints what of it changed, and hides whatever the delegate would paint beneath it
// (QAbstractItemView repaints the whole row, or the whole list for a range of rows, which
// during a load or a batch meant every widget of a row painted again for each change).
void DragDropListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles)
{
    if (!KeepsRowHeights(topLeft, bottomRight)) {
        QListView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    if (!CoveredByRowWidgets(topLeft, bottomRight)) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if (QAbstractItemDelegate* delegate = itemDelegate(index))
            delegate->setEditorData(indexWidget(index), index);
    }
}

// Every changed row has an open editor that paints its own background over all of the row.
bool DragDropListView::CoveredByRowWidgets(const QModelIndex& topLeft, const QModelIndex& bottomRight) const
{
#ifndef QT_NO_ACCESSIBILITY
    // Assistive tools hear of changes through QAbstractItemView's handling.
    if (QAccessible::isActive())
        return false;
#endif
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, modelColumn(), rootIndex());
        if (!isPersistentEditorOpen(index))
            return false;
        const QWidget* widget = indexWidget(index);
        if (!widget || !(widget->autoFillBackground() || widget->testAttribute(Qt::WA_StyledBackground))
            || !widget->geometry().contains(visualRect(index)))
            return false;
    }
    return true;
}

// A row's laid-out height is read back from the static layout: rows follow each other
// two spacings apart, and the contents end one spacing below the last. Anything else
// (hidden rows, wrapping, a grid, many rows) takes the full layout.
bool DragDropListView::KeepsRowHeights(const QModelIndex& topLeft, const QModelIndex& bottomRight) const
{
    constexpr int kMostRows = 16;
    QAbstractItemModel* itemModel = model();
    if (!itemModel || !topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != rootIndex()
        || viewMode() != ListMode || flow() != TopToBottom || isWrapping() || gridSize().isValid()
        || topLeft.column() > modelColumn() || bottomRight.column() < modelColumn()
        || bottomRight.row() - topLeft.row() >= kMostRows)
        return false;
    const int rows = itemModel->rowCount(rootIndex());
    const int gap = spacing();
    const QStyleOptionViewItem option = viewOptions();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (isRowHidden(row) || (row + 1 < rows && isRowHidden(row + 1)))
            return false;
        const QModelIndex index = itemModel->index(row, modelColumn(), rootIndex());
        const QRect place = rectForIndex(index);
        if (!place.isValid())
            return false;
        const int end = row + 1 < rows ? rectForIndex(itemModel->index(row + 1, modelColumn(), rootIndex())).top() - gap
                                       : contentsSize().height();
        QAbstractItemDelegate* delegate = itemDelegate(index);
        if (!delegate || end - place.top() - gap != delegate->sizeHint(option, index).height())
            return false;
    }
    return true;
}

void DragDropListView::OnElementDropped(QModelIndex index)
{
    if (!selectionModel())
        return;
    selectionModel()->select(index, QItemSelectionModel::Select);
    setCurrentIndex(index);
}
