#include "Gui/TimeEdit.h"

#include <QWheelEvent>

namespace Tavrin::Gui {

TimeEdit::TimeEdit(QWidget* parent) : QTimeEdit(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TimeEdit::wheelEvent(QWheelEvent* event)
{
    // The window decides what a wheel turn does to a focused time edit.
    event->ignore();
}

}  // namespace Tavrin::Gui
