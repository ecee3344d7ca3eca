/*
 * Hosts the scene with the selection frames, renders it into an image for the video overlay and
 * lets the frames be dragged through another window. RenderToImage paints the items first and then
 * applies each frame's transparency to the finished pixels. The event filter works only in edit
 * mode, where it hands the window's mouse events to this view with screen positions recalculated.
 */
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"

#include "Gui/SelectionFrame/IFrameRenderSource.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>

#include <stdexcept>

namespace Tavrin::Converter {

// Scales the existing alpha instead of setting it, so clear pixels stay clear: with alpha 128, a
// pixel at 200 drops to 100. Colours are kept.
void FillAlphaCahnnel(QImage& image, const QRect& rect, int alpha)
{
    if (alpha < 0 || alpha > 255)
        throw std::invalid_argument("Alpha Value must be in [0; 255] range");
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    const double factor = alpha / 255.0;
    // Clipping keeps scanLine and the index inside the image; a rectangle wholly outside leaves
    // the loops with nothing to do.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), static_cast<int>(qAlpha(p) * factor) & 0xFF);
        }
    }
}

SelectionFrameWidget::SelectionFrameWidget(QWidget* parent, QObject* window) : QGraphicsView(parent)
{
    m_scene = new QGraphicsScene(this);
    setScene(m_scene);
    // One view pixel is one scene unit: no frame, no scroll bars, no centring offset.
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSceneRect(0, 0, width(), height());
    setStyleSheet("background: transparent");
    if (window)
        window->installEventFilter(this);
}

SelectionFrameWidget::~SelectionFrameWidget() = default;

QImage SelectionFrameWidget::RenderToImage()
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image it paints on is replaced.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_scene->render(&painter, QRectF(), sceneRect(), Qt::KeepAspectRatio);
    }
    // Straight alpha from here on: the renderer takes it so, and the frames' transparency
    // scales the alpha alone.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QPointF origin = sceneRect().topLeft();
    for (QGraphicsItem* item : items()) {
        // Items that are not render sources keep the alpha they were painted with.
        const auto* source = dynamic_cast<const Gui::IFrameRenderSource*>(item);
        if (!source || !source->IsRendered())
            continue;
        // Rounds outwards and adds a column and a row to take in smoothed edges: 10.4 to 20.6
        // covers pixels 10 to 21.
        const QRect rect = source->GetSceneFrame().translated(-origin).toAlignedRect().adjusted(0, 0, 1, 1);
        // Transparency 0 gives 255 and changes nothing; 55 gives 200. A value outside 0 to 255
        // makes the call throw.
        FillAlphaCahnnel(image, rect, 255 - source->GetTransparency());
    }
    return image;
}

bool SelectionFrameWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_editMode)
        return QGraphicsView::eventFilter(watched, event);
    // The scene finds its items by the screen position, seen from this (never shown) view.
    auto mine = [this](QEvent* e) {
        // The cast holds because only the mouse cases below call this.
        auto* m = static_cast<QMouseEvent*>(e);
        return QMouseEvent(m->type(), m->localPos(), m->windowPos(), viewport()->mapToGlobal(m->localPos().toPoint()), m->button(),
                           m->buttons(), m->modifiers());
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        QMouseEvent e = mine(event);
        mousePressEvent(&e);
        // True keeps the press from the window itself.
        return true;
    }
    case QEvent::MouseButtonRelease: {
        QMouseEvent e = mine(event);
        mouseReleaseEvent(&e);
        return true;
    }
    // Swallowed, so a double click reaches neither the frames nor the window.
    case QEvent::MouseButtonDblClick: return true;
    case QEvent::MouseMove: {
        QMouseEvent e = mine(event);
        mouseMoveEvent(&e);
        // False lets the window see the move as well.
        return false;
    }
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: QGraphicsView::event(event); return false;
    default: return false;
    }
}

}  // namespace Tavrin::Converter
