#include "src/Applications/Ostrane/DragDropListView.h"

#include "Gui/IDragDropEventFilterObserver.h"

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

void DragDropListView::OnElementDropped(QModelIndex index)
{
    if (!selectionModel())
        return;
    selectionModel()->select(index, QItemSelectionModel::Select);
    setCurrentIndex(index);
}
