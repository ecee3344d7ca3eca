#pragma once
// What a hint or a highlight points at: widgets, watched so that one that goes away drops
// out, and margins around them (positive margins grow the rectangle, negative shrink it).
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace Tavrin::GUI {

class Target {
public:
    Target() = default;
    Target(const QList<QWidget*>& widgets, QMargins margins);

    // The widgets still alive, in the given order.
    QList<QWidget*> GetWidgets() const;
    QMargins GetMargins() const { return m_margins; }
    // True when no widget is left.
    bool IsEmpty() const;
    // The union of the visible widgets' rectangles in the coordinates of relativeTo, with
    // the margins around it; empty when no widget is visible.
    QRect GetRect(const QWidget* relativeTo) const;

private:
    QList<QPointer<QWidget>> m_widgets;
    QMargins m_margins;
};

}  // namespace Tavrin::GUI
