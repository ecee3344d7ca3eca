/*
 * Holds guarded pointers to widgets and works out the rectangle they cover. The emptiness test and
 * the rectangle both go through the list of living widgets, so a destroyed widget is skipped
 * although its null entry stays stored.
 */
#include "Gui/Target.h"

namespace Tavrin::GUI {

Target::Target(const QList<QWidget*>& widgets, QMargins margins) : m_margins(margins)
{
    for (QWidget* widget : widgets)
        m_widgets.append(widget);
}

QList<QWidget*> Target::GetWidgets() const
{
    QList<QWidget*> alive;
    for (const QPointer<QWidget>& widget : m_widgets) {
        if (widget)
            alive.append(widget.data());
    }
    return alive;
}

bool Target::IsEmpty() const { return GetWidgets().isEmpty(); }

QRect Target::GetRect(const QWidget* relativeTo) const
{
    QRect united;
    if (!relativeTo)
        return united;
    for (QWidget* widget : GetWidgets()) {
        // mapTo needs an ancestor of the widget, so widgets of another window are left out.
        if (!widget->isVisible() || widget->window() != relativeTo->window())
            continue;
        const QPoint topLeft = widget->mapTo(relativeTo->window(), QPoint(0, 0));
        const QRect inWindow(topLeft, widget->size());
        const QRect inTarget(relativeTo->mapFrom(relativeTo->window(), inWindow.topLeft()), inWindow.size());
        united = united.united(inTarget);
    }
    // Returning before the margins are added keeps an empty result empty: margins of 4 would
    // otherwise make an 8 by 8 rectangle out of nothing.
    if (united.isEmpty())
        return {};
    return united.marginsAdded(m_margins);
}

}  // namespace Tavrin::GUI
