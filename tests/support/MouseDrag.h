#pragma once

// A user's drag with the left button on a widget or window: hover, press, two moves, release.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointF>

namespace Tavrin::Test {

inline void SendMouse(QObject& target, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

inline void DragWithMouse(QObject& target, const QPointF& from, const QPointF& to)
{
    SendMouse(target, QEvent::MouseMove, from, Qt::NoButton);
    SendMouse(target, QEvent::MouseButtonPress, from, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    SendMouse(target, QEvent::MouseMove, to, Qt::LeftButton);
    SendMouse(target, QEvent::MouseButtonRelease, to, Qt::NoButton);
    QCoreApplication::processEvents();
}

}  // namespace Tavrin::Test
