/*
 * Places a pop-up by the button and tracks whether it is open. A click emits DropDownRequested
 * only while m_shown is false; ShowDropDown sets the flag and OnHideDropDown clears it. Both go
 * through SetShown, which copies the flag to a property and repolishes the button so that style
 * rules on it take effect.
 */
#include "Gui/DropDownButton.h"

#include "Gui/StyleHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariant>

namespace Tavrin::GUI {

DropDownButton::DropDownButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!m_shown)
            emit DropDownRequested();
    });
}

void DropDownButton::ShowDropDown(QWidget* popup, bool alignRight)
{
    if (!popup)
        return;
    m_popup = popup;
    // Must come before the placement, which uses the pop-up's width and height.
    popup->adjustSize();
    if (m_positioner) {
        m_positioner(popup);
    } else {
        QPoint pos = mapToGlobal(QPoint(0, height()));
        if (alignRight)
            pos.rx() += width() - popup->width();
        pos += QPoint(m_offset.width(), m_offset.height());
        // Keep the pop-up on the screen the button is on.
        if (auto* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()))) {
            const QRect area = screen->availableGeometry();
            // For a pop-up wider than the screen, qMax keeps the upper bound from falling below
            // the lower one, and the left edge stays visible.
            pos.setX(qBound(area.left(), pos.x(), qMax(area.left(), area.right() - popup->width())));
            // With no room below, the pop-up goes above the button and the vertical offset counts
            // upwards: button top 900, height 300 and offset 4 give 596.
            if (pos.y() + popup->height() > area.bottom())
                pos.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height() - m_offset.height());
        }
        popup->move(pos);
    }
    SetShown(true);
    popup->show();
    popup->raise();
}

void DropDownButton::SetDropDownDefaultOffset(const QSize& offset) { m_offset = offset; }
QSize DropDownButton::GetDropDownDefaultOffset() const { return m_offset; }
void DropDownButton::SetPositioner(Positioner positioner) { m_positioner = std::move(positioner); }
bool DropDownButton::IsDropDownShown() const { return m_shown; }

void DropDownButton::OnHideDropDown() { SetShown(false); }

void DropDownButton::SetShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    setProperty("dropDownShown", QVariant(shown));
    RepolishStyle(this, false);
}

}  // namespace Tavrin::GUI
