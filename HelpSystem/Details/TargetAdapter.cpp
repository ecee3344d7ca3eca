/*
 * Watches a widget through an event filter and works out, in its window's coordinates, what a
 * tooltip should point at. The anchor is computed anew on each call, so the change handler carries
 * no data and its receiver asks again.
 */
#include "HelpSystem/Details/TargetAdapter.h"

#include <QEvent>

#include <utility>

namespace Tavrin::HelpSystem::Details {

TargetAdapter::TargetAdapter(QWidget* target, int referenceX, int referenceY, int referenceWidth, int referenceHeight)
    : m_target(target), m_referencePoint(referenceX, referenceY), m_referenceSize(referenceWidth, referenceHeight)
{
    if (m_target)
        m_target->installEventFilter(this);
}

TargetAdapter::~TargetAdapter()
{
    if (m_target)
        m_target->removeEventFilter(this);
}

bool TargetAdapter::IsTargetVisible() const { return m_target && m_target->isVisible(); }

QRect TargetAdapter::GetAnchorRect() const
{
    if (!IsTargetVisible())
        return {};
    const QWidget* window = m_target->window();
    const QRect whole(m_target->mapTo(window, QPoint(0, 0)), m_target->size());
    if (m_referenceSize.width() <= 0 || m_referenceSize.height() <= 0)
        return whole;
    // Multiplying first keeps the precision of whole numbers: x 300 of a 600 reference on a 400
    // wide widget gives 120000 / 600 = 200, while 300 / 600 would give 0.
    const int x = m_referencePoint.x() * whole.width() / m_referenceSize.width();
    const int y = m_referencePoint.y() * whole.height() / m_referenceSize.height();
    const QPoint point(x, y);
    // A point on the target's own content (a drop area's picture) stands for the whole column
    // of content through it (the picture and the invitation under it): a tooltip placed
    // beside the anchor then leaves all of it readable.
    QRect column;
    bool onContent = false;
    for (const QWidget* child : m_target->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const QRect place = child->geometry();
        // Only the horizontal extent is compared, so children above and below the point join the
        // column.
        if (place.left() > x || place.right() < x)
            continue;
        column |= place;
        // The column counts only if a child holds the point itself; a point in a gap between
        // children stays a point.
        onContent = onContent || place.contains(point);
    }
    // Child rectangles are relative to the target, so they are shifted by its place in the window.
    if (onContent)
        return column.translated(whole.topLeft());
    // One pixel in size, because an empty rectangle would mean that the target is not visible.
    return QRect(whole.topLeft() + point, QSize(1, 1));
}

void TargetAdapter::SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

bool TargetAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && m_changed) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide: m_changed(); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace Tavrin::HelpSystem::Details
