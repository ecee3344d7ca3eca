/*
 * Clicks and setIsMinimized run the same sequence: set the state, show or hide the panel, place
 * the button, then emit the change, so listeners see the finished layout. An event filter on the
 * watched widget repeats the placing when that widget moves, resizes or is shown. Panel and
 * watched widget may each be null.
 */
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"

#include <QEvent>
#include <QStyle>

namespace Tavrin {

MinimizePanelButton::MinimizePanelButton(QWidget* parent, QWidget* watched, QWidget* panel)
    : QToolButton(parent), m_panel(panel), m_watched(watched)
{
    if (m_watched)
        m_watched->installEventFilter(this);
    connect(this, &QToolButton::clicked, this, &MinimizePanelButton::Toggle);
    UpdateMinimizePanelButtonPosition();
}

void MinimizePanelButton::Toggle()
{
    m_minimized = !m_minimized;
    if (m_panel)
        m_panel->setVisible(!m_minimized);
    UpdateMinimizePanelButtonPosition();
    emit isMinimizedChanged();
}

void MinimizePanelButton::setIsMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    if (m_panel)
        m_panel->setVisible(!m_minimized);
    UpdateMinimizePanelButtonPosition();
    emit isMinimizedChanged();
}

void MinimizePanelButton::UpdateMinimizePanelButtonPosition()
{
    if (!m_watched)
        return;
    const QPoint p = m_watched->pos();
    const int x = p.x() + m_watched->width() - width();
    // With the watched widget at y = 200 and a button 16 high, collapsed gives 184, so the
    // button's lower edge meets the widget's top; expanded gives 201.
    const int y = m_minimized ? p.y() - height() : p.y() + 1;
    move(x, y);
    // Style rules select on isMinimized.
    style()->unpolish(this);
    style()->polish(this);
}

bool MinimizePanelButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
        UpdateMinimizePanelButtonPosition();
    return QToolButton::eventFilter(watched, event);
}

}  // namespace Tavrin
