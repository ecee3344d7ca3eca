/*
 * Lets the user move and resize a frame with the mouse and paints it with its content, grips and
 * caption. A press picks a zone and remembers the starting frame, each move derives a new frame
 * from that start, and the release ends the drag. Changes to the frame go through SetFrameInScene,
 * which repaints and tells the handler. The frame is kept in scene coordinates but painted as item
 * coordinates, so the item itself must stay at the scene origin, untransformed; dragging changes
 * m_frame, not the item's position.
 */
#include "Gui/SelectionFrame/SelectionFrameGraphicsItem.h"

#include "Gui/SelectionFrame/ISelectionFrameEventHandler.h"

#include <QFontMetricsF>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Tavrin::Gui {
namespace {

constexpr double kHandle = 8.0;   // corner grip, logical pixels
constexpr double kMinSide = 8.0;

}  // namespace

SelectionFrameGraphicsItem::SelectionFrameGraphicsItem(ISelectionFrameEventHandler* handler, QGraphicsItem* parent)
    : QGraphicsItem(parent), m_handler(handler)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

SelectionFrameGraphicsItem::~SelectionFrameGraphicsItem() = default;

// Nothing is reported or recomputed here: the handler hears a frame relative to the new rectangle
// at the next SetFrameInScene.
void SelectionFrameGraphicsItem::SetWorkRect(const QRectF& rect) { m_workRect = rect; }

QRectF SelectionFrameGraphicsItem::GetRelativeFrame() const
{
    // Guards the divisions below: an empty frame or work rect gives an all-zero result instead of
    // infinities.
    if (m_frame.width() <= 0 || m_frame.height() <= 0 || m_workRect.width() <= 0 || m_workRect.height() <= 0)
        return {0, 0, 0, 0};
    return {(m_frame.left() - m_workRect.left()) / m_workRect.width(), (m_frame.top() - m_workRect.top()) / m_workRect.height(),
            m_frame.width() / m_workRect.width(), m_frame.height() / m_workRect.height()};
}

void SelectionFrameGraphicsItem::SetFrameInScene(const QRectF& sceneRect)
{
    // Must come before m_frame changes, because boundingRect is computed from it and the scene has
    // to note the old area first.
    prepareGeometryChange();
    m_frame = sceneRect;
    update();
    if (m_handler)
        m_handler->OnSelectionFrameGeometryChanged(GetRelativeFrame());
}

void SelectionFrameGraphicsItem::SetKeepAspectRatio(bool keep)
{
    // Only a change from off to on reshapes the frame. Width and top-left corner stay: a frame 200
    // wide with aspect 2 becomes 100 high. Content that reports aspect 0 leaves it alone.
    const bool restore = keep && !m_keepAspect;
    m_keepAspect = keep;
    const double aspect = ContentAspect();
    if (!restore || aspect <= 0 || m_frame.isEmpty())
        return;
    QRectF frame = m_frame;
    frame.setHeight(frame.width() / aspect);
    SetFrameInScene(frame);
}

QString SelectionFrameGraphicsItem::CaptionText() const
{
    const QRectF r = GetRelativeFrame();
    // The casts drop the fraction, so a width of 0.129 of the work rect reads 12. The last percent
    // sign has no digit after it and is printed as it is.
    return QStringLiteral("%1, %2, %3 \u00d7 %4 %")
        .arg(static_cast<int>(r.x() * 100))
        .arg(static_cast<int>(r.y() * 100))
        .arg(static_cast<int>(r.width() * 100))
        .arg(static_cast<int>(r.height() * 100));
}

QRectF SelectionFrameGraphicsItem::CaptionRect() const
{
    const QFontMetricsF metrics{QFont()};
    // The caption sits on the frame's top edge; paint leaves the lowest 4 pixels of this height
    // unpainted as a gap.
    const QSizeF size(metrics.horizontalAdvance(CaptionText()) + 5, metrics.height() + 12);
    return {QPointF(m_frame.left(), m_frame.top() - size.height()), size};
}

QRectF SelectionFrameGraphicsItem::boundingRect() const
{
    if (m_frame.isEmpty())
        return {};
    // Wider than the painted grips, which reach only 4 pixels out, because ZoneAt accepts points
    // up to 8 away and the scene offers the item only mouse events inside its shape, which follows
    // this rectangle.
    return m_frame.adjusted(-kHandle, -kHandle, kHandle, kHandle).united(CaptionRect());
}

void SelectionFrameGraphicsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_frame.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Content goes first, so the outline, grips and caption lie on top of it.
    PaintContent(painter, m_frame);
    // The frame in two tones, so it shows on light and dark pictures alike.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(0, 0, 0, 160), 1));
    painter->drawRect(m_frame);
    painter->setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter->drawRect(m_frame);
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::white);
    for (const QPointF& c : {m_frame.topLeft(), m_frame.topRight(), m_frame.bottomLeft(), m_frame.bottomRight()})
        painter->drawRect(QRectF(c - QPointF(kHandle / 2, kHandle / 2), QSizeF(kHandle, kHandle)));
    const QRectF caption = CaptionRect();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 0, 0, 150));
    painter->drawRoundedRect(caption.adjusted(0, 0, 0, -4), 3, 3);
    painter->setPen(Qt::white);
    painter->drawText(caption.adjusted(0, 0, 0, -4), Qt::AlignCenter, CaptionText());
    painter->restore();
}

SelectionFrameGraphicsItem::Zone SelectionFrameGraphicsItem::ZoneAt(const QPointF& p) const
{
    if (m_frame.isEmpty())
        return Zone::None;
    // Grips are tested before the inside and bottom right comes first. In a frame of 8 by 8 every
    // inner point is near all four corners, so such a frame can always be enlarged but not moved.
    auto near = [&p](const QPointF& c) { return std::abs(p.x() - c.x()) <= kHandle && std::abs(p.y() - c.y()) <= kHandle; };
    if (near(m_frame.bottomRight()))
        return Zone::BottomRight;
    if (near(m_frame.topLeft()))
        return Zone::TopLeft;
    if (near(m_frame.topRight()))
        return Zone::TopRight;
    if (near(m_frame.bottomLeft()))
        return Zone::BottomLeft;
    return m_frame.contains(p) ? Zone::Move : Zone::None;
}

void SelectionFrameGraphicsItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_drag = ZoneAt(event->scenePos());
    if (m_drag == Zone::None) {
        // The bounding rectangle also covers the caption, so a press there can arrive without
        // hitting a zone; ignoring it passes it on to items beneath.
        event->ignore();
        return;
    }
    m_pressPos = event->scenePos();
    m_pressFrame = m_frame;
    event->accept();
}

void SelectionFrameGraphicsItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_drag == Zone::None)
        return;
    // Measured from the press, not from the last move, so after being held at an edge the frame
    // meets the cursor again when it returns.
    const QPointF d = event->scenePos() - m_pressPos;
    QRectF f = m_pressFrame;
    if (m_drag == Zone::Move) {
        f.translate(d);
        // The whole frame stays on the picture.
        if (!m_workRect.isEmpty()) {
            // The inner max covers a frame wider than the work rect: the upper limit would fall
            // below the lower one, and the frame is held at the left edge instead.
            f.moveLeft(std::clamp(f.left(), m_workRect.left(), std::max(m_workRect.left(), m_workRect.right() - f.width())));
            f.moveTop(std::clamp(f.top(), m_workRect.top(), std::max(m_workRect.top(), m_workRect.bottom() - f.height())));
        }
    } else {
        // The dragged edge stops kMinSide short of the opposite one, so the frame cannot turn
        // over: left 10, right 50 and a pull of 60 give min(70, 42) = 42.
        if (m_drag == Zone::TopLeft || m_drag == Zone::BottomLeft)
            f.setLeft(std::min(f.left() + d.x(), f.right() - kMinSide));
        else
            f.setRight(std::max(f.right() + d.x(), f.left() + kMinSide));
        if (m_drag == Zone::TopLeft || m_drag == Zone::TopRight)
            f.setTop(std::min(f.top() + d.y(), f.bottom() - kMinSide));
        else
            f.setBottom(std::max(f.bottom() + d.y(), f.top() + kMinSide));
        const double aspect = ContentAspect();
        if (m_keepAspect && aspect > 0) {
            // The width decides and the height follows, replacing the vertical drag; the edge
            // opposite the grip stays in place.
            const double height = f.width() / aspect;
            if (m_drag == Zone::TopLeft || m_drag == Zone::TopRight)
                f.setTop(f.bottom() - height);
            else
                f.setBottom(f.top() + height);
        }
    }
    SetFrameInScene(f);
}

void SelectionFrameGraphicsItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_drag = Zone::None;
    event->accept();
}

void SelectionFrameGraphicsItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!m_handler)
        return;
    switch (ZoneAt(event->scenePos())) {
    case Zone::Move: m_handler->OnCursorChanged(Qt::SizeAllCursor); break;
    case Zone::TopLeft:
    case Zone::BottomRight: m_handler->OnCursorChanged(Qt::SizeFDiagCursor); break;
    case Zone::TopRight:
    case Zone::BottomLeft: m_handler->OnCursorChanged(Qt::SizeBDiagCursor); break;
    case Zone::None: m_handler->OnCursorChanged(Qt::ArrowCursor); break;
    }
}

// Sets the arrow again, since no further hover move will arrive to replace a resize cursor.
void SelectionFrameGraphicsItem::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    if (m_handler)
        m_handler->OnCursorChanged(Qt::ArrowCursor);
}

}  // namespace Tavrin::Gui
