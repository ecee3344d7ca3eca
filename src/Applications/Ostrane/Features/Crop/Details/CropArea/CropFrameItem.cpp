/*
 * Draws the crop frame over the picture and lets the mouse move and resize it. A press decides
 * between dragging and resizing, moves compute a new scene rectangle, and release ends the
 * gesture. Every new rectangle goes through SetFrameInScene, which moves the item, refreshes the
 * aspect ratio and reports the frame relative to the work rectangle. The work rectangle therefore
 * has to be set before relative frames are. A disabled item ignores gestures and changes of the
 * ratio, but can still be placed.
 */
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"

#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropStylingObject.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/DrawUtils.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Tavrin::Converter::Details {
namespace {

// In scene units: how far from an edge or corner the mouse still grips it, and below it the
// shortest side that resizing aims for.
constexpr double kTolerance = 5;
constexpr double kMinimum = 16;
constexpr double kHandleRadius = 4;

int Trunc(double v) { return static_cast<int>(v); }

bool FuzzyEqual(const QRectF& a, const QRectF& b)
{
    // qFuzzyCompare is relative, so a coordinate of 0 equals only an exact 0 and the smallest move
    // away from it counts as a change.
    return qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()) && qFuzzyCompare(a.width(), b.width())
           && qFuzzyCompare(a.height(), b.height());
}

// Size for a wanted width v at ratio a, which must be positive. Both sides are raised to the
// minimum with the ratio kept: v = 20 at a = 2 would give a height of 10, so the result is 32 by
// 16.
QSizeF SizeFromWidth(double v, double a)
{
    double w = std::max(kMinimum, v), h = w / a;
    if (h < kMinimum) {
        w = kMinimum * a;
        h = kMinimum;
    }
    return {w, h};
}

// The same for a wanted height. v = 10 at a = 2 gives 32 by 16; v = 20 at a = 0.5 would be 10
// wide, so the height becomes 32 and the width 16.
QSizeF SizeFromHeight(double v, double a)
{
    const double w0 = v * a;
    const double h1 = w0 < kMinimum ? kMinimum / a : v;
    const double h = std::max(kMinimum, h1);
    const double w = h1 < kMinimum ? kMinimum * a : std::max(kMinimum, w0);
    return {w, h};
}

}  // namespace

CropFrameItem::CropFrameItem() : m_styling(std::make_unique<CropStylingObject>())
{
    setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges);
    // Qt sends an item no hover events unless it asks for them, and the cursor depends on them.
    setAcceptHoverEvents(true);
}

CropFrameItem::~CropFrameItem() = default;

QRectF CropFrameItem::boundingRect() const { return m_frame; }

QPainterPath CropFrameItem::shape() const
{
    QPainterPath path;
    path.addRect(m_frame);
    return path;
}

void CropFrameItem::RegisterEventHandler(ICropFrameItemObserver* observer) { m_observers.Add(observer); }
void CropFrameItem::UnregisterEventHandler(ICropFrameItemObserver* observer) { m_observers.Remove(observer); }

// Built from two mapped corners, so a negative width or height keeps its sign;
// SetCursorForMousePosition tests for that.
QRectF CropFrameItem::FrameInScene() const { return QRectF(mapToScene(m_frame.topLeft()), mapToScene(m_frame.bottomRight())); }

QRectF CropFrameItem::RelativeFromAbsolute(const QRectF& rect) const
{
    // Without a picture to be relative to there is no relative frame either.
    if (rect.width() <= 0 || rect.height() <= 0 || m_workRect.width() <= 0 || m_workRect.height() <= 0)
        return QRectF(0, 0, 0, 0);
    // With a work rectangle at 100, 50 of 800 by 400, a frame at 300, 150 of 400 by 200 becomes
    // 0.25, 0.25, 0.5, 0.5.
    return QRectF((rect.left() - m_workRect.left()) / m_workRect.width(), (rect.top() - m_workRect.top()) / m_workRect.height(),
                  rect.width() / m_workRect.width(), rect.height() / m_workRect.height());
}

// Inverse of RelativeFromAbsolute. An empty work rectangle turns any frame into an empty one at
// its top left corner.
QRectF CropFrameItem::AbsoluteFromRelative(const QRectF& relative) const
{
    return QRectF(relative.x() * m_workRect.width() + m_workRect.left(), relative.y() * m_workRect.height() + m_workRect.top(),
                  relative.width() * m_workRect.width(), relative.height() * m_workRect.height());
}

void CropFrameItem::SetFrameInScene(const QRectF& rect)
{
    // Must come before the frame changes, because the scene indexes the item by its old bounding
    // rectangle.
    prepareGeometryChange();
    // Position first, then mapping: the frame then starts at the item's own origin. A rectangle at
    // 300, 150 of 400 by 200 gives that position and a frame of 0, 0, 400, 200. In the other order
    // it would be mapped with the old position.
    setPos(rect.topLeft());
    m_frame = mapRectFromScene(rect);
    update();
    const QRectF relative = RelativeFromAbsolute(rect);
    // An empty frame keeps the ratio it had rather than a ratio of 0 / 0.
    if (m_enabled && rect.height() != 0)
        m_aspectRatio = rect.width() / rect.height();
    m_observers.Execute(&ICropFrameItemObserver::OnSelectionFrameGeometryChanged, relative);
}

void CropFrameItem::SetRelativeFrameInScene(const QRectF& relative) { SetFrameInScene(AbsoluteFromRelative(relative)); }
// Only stored: the frame keeps its place in the scene until SetRelativeFrameInScene puts it
// against the new rectangle.
void CropFrameItem::SetWorkRect(const QRectF& rect) { m_workRect = rect; }
void CropFrameItem::SetEnabled(bool on) { m_enabled = on; }
QRectF CropFrameItem::GetSelectionFrameRect() const { return m_frame; }

void CropFrameItem::SetKeepAspectRatio(bool keep)
{
    // A request made while disabled is dropped, not remembered for later.
    if (!m_enabled || keep == m_keepAspectRatio)
        return;
    m_keepAspectRatio = keep;
    if (keep && m_aspectRatio != 0)
        RestoreAspectRatio();
}

void CropFrameItem::SetAspectRatio(double ratio)
{
    // Differences up to 0.001 count as the same ratio, so rounding in the frame's size does not
    // reshape it. A new ratio is applied at once, whether or not it is to be kept.
    if (!m_enabled || std::abs(m_aspectRatio - ratio) <= 0.001 || qFuzzyCompare(m_aspectRatio, ratio))
        return;
    m_aspectRatio = ratio;
    RestoreAspectRatio();
}

// Reshapes the frame around its left edge and vertical centre, keeping the longer side where there
// is room. Take 400 by 200 at 100, 100 with ratio 1 in a work rectangle of 800 by 300 at 0, 0: the
// height becomes 400 and passes the bottom, so it is cut to 2 * (300 - 200) = 200, and the result
// is 200 by 200 at 100, 100.
void CropFrameItem::RestoreAspectRatio()
{
    const double a = m_aspectRatio;
    if (a <= 0)
        return;
    const QRectF r = FrameInScene();
    const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
    double w, h;
    if (W > H) {
        w = W;
        h = W / a;
    } else {
        w = H * a;
        h = H;
    }
    // Raises both sides to the minimum in proportion: 10 by 5 at ratio 2 gets a height of 8, then
    // a width of 32, and the height is lifted to 16 further down.
    if (w < kMinimum)
        h = kMinimum / a;
    if (h < kMinimum)
        w = kMinimum * a;
    else
        w = std::max(kMinimum, w);
    if (L + w > m_workRect.right()) {
        w = m_workRect.right() - L;
        h = w / a;
    } else {
        h = std::max(kMinimum, h);
    }
    // The height spreads evenly about the centre, so the room is twice the distance from centre to
    // edge. These limits come last and win over the minimum size.
    const double cy = T + H / 2;
    if (cy - h / 2 < m_workRect.top()) {
        h = 2 * (cy - m_workRect.top());
        w = h * a;
    }
    if (cy + h / 2 > m_workRect.bottom()) {
        h = 2 * (m_workRect.bottom() - cy);
        w = h * a;
    }
    SetFrameInScene(QRectF(L, cy - h / 2, w, h));
}

QPointF CropFrameItem::CornerPointForPlace(FrameSides side) const
{
    const QPointF tl = mapToScene(m_frame.topLeft()), br = mapToScene(m_frame.bottomRight());
    switch (side) {
    case LeftTopCorner:
    case LeftSide: return tl;
    case RightTopCorner:
    case TopSide: return QPointF(br.x(), tl.y());
    case RightBottomCorner:
    case RightSide: return br;
    case LeftBottomCorner:
    case BottomSide: return QPointF(tl.x(), br.y());
    // A place that is neither corner nor side gets a far-off point.
    default: return QPointF(-32000, -32000);
    }
}

CropFrameItem::FrameSides CropFrameItem::FrameSideForMousePosition(const QPointF& p) const
{
    const QPointF tl = mapToScene(m_frame.topLeft()), br = mapToScene(m_frame.bottomRight());
    const double minX = std::min(tl.x(), br.x()), maxX = std::max(tl.x(), br.x());
    const double minY = std::min(tl.y(), br.y()), maxY = std::max(tl.y(), br.y());
    const bool near = p.x() >= Trunc(minX - kTolerance) && p.y() >= Trunc(minY - kTolerance) && p.x() <= Trunc(maxX + kTolerance)
                      && p.y() <= Trunc(maxY + kTolerance);
    // Corners go first, since a point near a corner is also within tolerance of two sides and
    // would be taken for one of them.
    for (const FrameSides corner : {LeftTopCorner, RightTopCorner, RightBottomCorner, LeftBottomCorner}) {
        const QPointF c = CornerPointForPlace(corner);
        if (c.x() - kTolerance <= p.x() && p.x() <= c.x() + kTolerance && c.y() - kTolerance <= p.y() && p.y() <= c.y() + kTolerance)
            return corner;
    }
    // The side tests below look at one coordinate only, so points far away must be gone by now.
    // For a frame from 100, 100 to 300, 200 the point 500, 100 lies level with the top edge but is
    // no side.
    if (!near)
        return NoSide;
    if (std::abs(tl.y() - p.y()) <= kTolerance)
        return TopSide;
    if (std::abs(br.x() - p.x()) <= kTolerance)
        return RightSide;
    if (std::abs(br.y() - p.y()) <= kTolerance)
        return BottomSide;
    if (std::abs(tl.x() - p.x()) <= kTolerance)
        return LeftSide;
    return InsideFrame;
}

void CropFrameItem::SetCursorForMousePosition(const QPointF& p)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_enabled) {
        shape = Qt::SizeAllCursor;
    } else if (m_hovered) {
        const QRectF r = FrameInScene();
        // Exactly one negative dimension mirrors the frame and swaps the two diagonal cursors; two
        // negative ones cancel out.
        const bool mirrored = (r.width() < 0) != (r.height() < 0);
        const Qt::CursorShape fdiag = mirrored ? Qt::SizeBDiagCursor : Qt::SizeFDiagCursor;
        const Qt::CursorShape bdiag = mirrored ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
        switch (FrameSideForMousePosition(p)) {
        case InsideFrame: shape = Qt::SizeAllCursor; break;
        case TopSide:
        case BottomSide: shape = Qt::SizeVerCursor; break;
        case LeftSide:
        case RightSide: shape = Qt::SizeHorCursor; break;
        case LeftTopCorner:
        case RightBottomCorner: shape = fdiag; break;
        case RightTopCorner:
        case LeftBottomCorner: shape = bdiag; break;
        case NoSide: shape = Qt::ArrowCursor; break;
        }
    }
    m_observers.Execute(&ICropFrameItemObserver::OnCursorChanged, shape);
}

void CropFrameItem::HoverEventHandler(QGraphicsSceneHoverEvent* event)
{
    const bool inside = m_frame.contains(event->pos());
    if (!inside && m_hovered) {
        // The flag has to change before the cursor is chosen, because SetCursorForMousePosition
        // reads it. Repainting is needed only on entering and leaving.
        m_hovered = false;
        SetCursorForMousePosition(event->scenePos());
        update();
    } else if (inside && !m_hovered) {
        m_hovered = true;
        SetCursorForMousePosition(event->scenePos());
        update();
    } else if (inside) {
        SetCursorForMousePosition(event->scenePos());
    }
}

void CropFrameItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event) { HoverEventHandler(event); }
void CropFrameItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event) { HoverEventHandler(event); }

void CropFrameItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    m_hovered = false;
    SetCursorForMousePosition(event->scenePos());
    update();
}

// The base handlers are left out on purpose: Qt's own moving and selecting must not happen.
void CropFrameItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_enabled) {
        m_observers.Execute(&ICropFrameItemObserver::OnNeedUpdate);
        return;
    }
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF p = event->scenePos();
    SetCursorForMousePosition(p);
    const FrameSides side = FrameSideForMousePosition(p);
    if (side == InsideFrame) {
        m_dragging = true;
        m_resizing = false;
        m_observers.Execute(&ICropFrameItemObserver::OnCursorChanged, Qt::ClosedHandCursor);
        // The drag is measured from these press values, not from the previous move. A frame
        // stopped at an edge thus stays put until the mouse has come back as far as it overshot.
        m_pressPosition = p;
        m_pressTopLeft = mapToScene(m_frame.topLeft());
        m_pressBottomRight = mapToScene(m_frame.bottomRight());
    } else if (side != NoSide) {
        m_dragging = false;
        m_resizing = true;
        // Fixed until release, so the grip holds even when the mouse runs ahead of the edge.
        m_activeSide = side;
    }
    update();
    m_observers.Execute(&ICropFrameItemObserver::OnNeedUpdate);
}

void CropFrameItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // Move events name no single button, so the set of held buttons is tested.
    if (!(event->buttons() & Qt::LeftButton) || !m_enabled)
        return;
    if (m_dragging)
        HandleDragging(event->scenePos());
    else if (m_resizing)
        HandleResizing(event->scenePos());
    update();
}

void CropFrameItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        update();
        return;
    }
    if (!m_enabled) {
        m_observers.Execute(&ICropFrameItemObserver::OnNeedUpdate);
        return;
    }
    m_dragging = m_resizing = false;
    m_activeSide = NoSide;
    // The open hand is reported first and the shape for the place under the mouse after it, so the
    // second one stands.
    m_observers.Execute(&ICropFrameItemObserver::OnCursorChanged, Qt::OpenHandCursor);
    SetCursorForMousePosition(event->scenePos());
    m_observers.Execute(&ICropFrameItemObserver::OnNeedUpdate);
    update();
}

void CropFrameItem::HandleDragging(const QPointF& p)
{
    const QRectF now = FrameInScene();
    // One axis: the frame keeps its size and stays inside [low, high].
    const auto axis = [](double d, double size, double l0, double r0, double low, double high, double& newLow, double& newHigh) {
        // Here d is the way since the press, and l0 and r0 are the edges at the press. With limits
        // 0 to 800 and edges 100 to 300, d = -150 would pass the low limit, so the frame lands at
        // 0 to 200.
        double candLow, candHigh, far;
        if (low >= Trunc(std::min(l0, r0)) + d) {
            candLow = low;
            candHigh = low + size;
            far = std::max(low + size, low);
            // The candidate already sits on the low limit, so no shift may be added to it.
            d = 0;
        } else {
            candLow = l0;
            candHigh = r0;
            far = std::max(l0, r0);
        }
        if (high > Trunc(far) + d) {
            newLow = candLow + d;
            newHigh = candHigh + d;
        } else {
            // Past the high limit the far edge is pinned: the same frame with d = 600 would end at
            // 900 and lands at 600 to 800.
            newLow = high - size;
            newHigh = high;
        }
    };
    double left, right, top, bottom;
    axis(p.x() - m_pressPosition.x(), now.width(), m_pressTopLeft.x(), m_pressBottomRight.x(), m_workRect.left(), m_workRect.right(),
         left, right);
    axis(p.y() - m_pressPosition.y(), now.height(), m_pressTopLeft.y(), m_pressBottomRight.y(), m_workRect.top(), m_workRect.bottom(),
         top, bottom);
    SetFrameInScene(QRectF(left, top, right - left, bottom - top));
}

QRectF CropFrameItem::ResizedFree(const QPointF& p) const
{
    const QRectF r = FrameInScene();
    double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const bool left = m_activeSide == LeftTopCorner || m_activeSide == LeftBottomCorner || m_activeSide == LeftSide;
    const bool right = m_activeSide == RightTopCorner || m_activeSide == RightBottomCorner || m_activeSide == RightSide;
    const bool top = m_activeSide == LeftTopCorner || m_activeSide == RightTopCorner || m_activeSide == TopSide;
    const bool bottom = m_activeSide == LeftBottomCorner || m_activeSide == RightBottomCorner || m_activeSide == BottomSide;
    // Only the gripped edges move; a corner moves two. With the right edge at 300 and the mouse at
    // 295 the left edge stops at 284. A mouse beyond the opposite edge gives a negative distance
    // and stops there too, so the frame does not flip.
    if (left)
        L = r.right() - p.x() < kMinimum ? r.right() - kMinimum : p.x();
    if (right)
        R = p.x() - r.left() < kMinimum ? r.left() + kMinimum : p.x();
    if (top)
        T = r.bottom() - p.y() < kMinimum ? r.bottom() - kMinimum : p.y();
    if (bottom)
        B = p.y() - r.top() < kMinimum ? r.top() + kMinimum : p.y();
    return QRectF(QPointF(L, T), QPointF(R, B));
}

// Takes the size from the mouse, shrinks it to the bounds, then places it against what stays
// fixed: the opposite corner for a corner, the opposite side and the centre line for a side. The
// ratio must be positive.
QRectF CropFrameItem::ResizedKeepingRatio(const QPointF& p) const
{
    const double a = m_aspectRatio;
    const QRectF r = FrameInScene();
    const double L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
    const double cx = L + r.width() / 2, cy = T + r.height() / 2;
    // The bounds are the scene's rectangle; the work rectangle serves only while the item is in no
    // scene.
    const QRectF s = scene() ? scene()->sceneRect() : m_workRect;
    QSizeF size;
    // References into size, so the helpers below see and change the value each case assigns.
    double& w = size.rwidth();
    double& h = size.rheight();
    // Each bound cuts the side that overshoots and derives the other from the ratio. With L = 700,
    // a right bound of 800 and 200 by 100 at ratio 2, boundRight leaves 100 by 50. Bounds only
    // shrink the frame, so a later one does not undo an earlier one.
    const auto boundLeft = [&] {
        if (R - w < s.left()) {
            w = R - s.left();
            h = w / a;
        }
    };
    const auto boundRight = [&] {
        if (L + w > s.right()) {
            w = s.right() - L;
            h = w / a;
        }
    };
    const auto boundTop = [&] {
        if (B - h < s.top()) {
            h = B - s.top();
            w = h * a;
        }
    };
    const auto boundBottom = [&] {
        if (T + h > s.bottom()) {
            h = s.bottom() - T;
            w = h * a;
        }
    };
    // Growth is split evenly over both edges, so the nearer bound allows twice its distance from
    // the centre.
    const auto centredVertically = [&] {
        if (cy - h / 2 < s.top()) {
            h = 2 * (cy - s.top());
            w = h * a;
        }
        if (cy + h / 2 > s.bottom()) {
            h = 2 * (s.bottom() - cy);
            w = h * a;
        }
    };
    const auto centredHorizontally = [&] {
        if (cx - w / 2 < s.left()) {
            w = 2 * (cx - s.left());
            h = w / a;
        }
        if (cx + w / 2 > s.right()) {
            w = 2 * (s.right() - cx);
            h = w / a;
        }
    };
    switch (m_activeSide) {
    // Corners follow only the mouse's x and the height comes from the ratio; top and bottom sides
    // follow its y.
    case LeftTopCorner:
        size = SizeFromWidth(R - p.x(), a);
        boundLeft();
        boundTop();
        return QRectF(R - w, B - h, w, h);
    case TopSide:
        size = SizeFromHeight(B - p.y(), a);
        boundTop();
        centredHorizontally();
        return QRectF(cx - w / 2, B - h, w, h);
    case RightTopCorner:
        size = SizeFromWidth(p.x() - L, a);
        boundRight();
        boundTop();
        return QRectF(L, B - h, w, h);
    case RightSide:
        size = SizeFromWidth(p.x() - L, a);
        boundRight();
        centredVertically();
        return QRectF(L, cy - h / 2, w, h);
    case RightBottomCorner:
        size = SizeFromWidth(p.x() - L, a);
        boundRight();
        boundBottom();
        return QRectF(L, T, w, h);
    case BottomSide:
        size = SizeFromHeight(p.y() - T, a);
        boundBottom();
        centredHorizontally();
        return QRectF(cx - w / 2, T, w, h);
    case LeftBottomCorner:
        size = SizeFromWidth(R - p.x(), a);
        boundLeft();
        boundBottom();
        return QRectF(R - w, T, w, h);
    case LeftSide:
        size = SizeFromWidth(R - p.x(), a);
        boundLeft();
        centredVertically();
        return QRectF(R - w, cy - h / 2, w, h);
    default: return r;
    }
}

void CropFrameItem::HandleResizing(const QPointF& p)
{
    // A mouse outside the picture is ignored, so the frame keeps the last size it got inside.
    if (p.x() < m_workRect.left() || p.y() < m_workRect.top() || p.x() > m_workRect.right() || p.y() > m_workRect.bottom())
        return;
    const QRectF r = FrameInScene();
    // Without a ratio to keep the frame resizes freely.
    const QRectF next = m_keepAspectRatio && m_aspectRatio > 0 ? ResizedKeepingRatio(p) : ResizedFree(p);
    // An unchanged frame is not set again, which saves observers a geometry report; the resizing
    // event below is sent all the same.
    if (!FuzzyEqual(next, r))
        SetFrameInScene(next);
    m_observers.Execute(&ICropFrameItemObserver::OnHandleResizing);
}

void CropFrameItem::DrawBackground(QPainter* painter)
{
    const QBrush saved = painter->brush();
    const QPointF origin = mapToScene(m_frame.topLeft());
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(50, 50, 50, 127));
    // The painter works in item units with the frame's corner as origin, so the work rectangle is
    // shifted back by the frame's scene position. For a work rectangle at 0, 0 and a frame at 300,
    // 150 it starts at -300, -149.
    painter->drawRect(m_workRect.translated(-origin.x(), -origin.y() + 1));
    painter->setBrush(QColor(50, 50, 50, 0));
    // Source mode replaces pixels instead of blending, so the transparent fill cuts a clear window
    // into the dimming. Blended normally, a fill of alpha 0 would change nothing.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawRect(QRectF(0, 1, m_frame.width(), m_frame.height()));
    painter->setBrush(saved);
}

void CropFrameItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Has to be first: its clear fill covers the whole frame and would wipe out the outline, grid
    // and handles.
    DrawBackground(painter);
    DrawUtils::PaintFrame(painter, boundingRect(), m_styling.get(), false);
    DrawUtils::Paint3x3Grid(painter, boundingRect(), m_styling.get(), false);
    DrawUtils::PaintHandle(painter, boundingRect(), kHandleRadius, m_styling.get(), false);
}

}  // namespace Tavrin::Converter::Details
