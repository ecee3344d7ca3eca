/*
 * Mouse, menu and owner events are each turned into a state name that goes through one private
 * setter, which stores it in a dynamic property and repolishes the button. The property is the
 * sole store of the state, so the getter reads it back from there. The mouse handlers change the
 * look first and then pass the event to QPushButton, which still does the pressing and clicking.
 */
#include "Gui/StylizedButton.h"

#include "Gui/StyleHelpers.h"

#include <QMenu>
#include <QMouseEvent>

namespace Tavrin::GUI {

namespace {
const char* const kStateProperty = "buttonState";
}

StylizedButton::StylizedButton(QWidget* parent) : QPushButton(parent) { setProperty(kStateProperty, "normal"); }

void StylizedButton::ConnectMenuEvent(QMenu* menu)
{
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, [this] { SetButtonState("pressed"); });
    // The pointer may already rest on the button when the menu closes, so its position picks the
    // look.
    connect(menu, &QMenu::aboutToHide, this, [this] { SetButtonState(underMouse() ? "hover" : "normal"); });
}

void StylizedButton::ResetNormalState()
{
    setDown(false);
    SetButtonState("normal");
}

QString StylizedButton::GetButtonState() const { return property(kStateProperty).toString(); }

void StylizedButton::enterEvent(QEvent* event)
{
    if (isEnabled())
        SetButtonState("hover");
    QPushButton::enterEvent(event);
}

void StylizedButton::leaveEvent(QEvent* event)
{
    SetButtonState("normal");
    QPushButton::leaveEvent(event);
}

void StylizedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetButtonState("pressed");
    QPushButton::mousePressEvent(event);
}

void StylizedButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A press dragged off the button and released outside ends in the normal look.
    if (event->button() == Qt::LeftButton)
        SetButtonState(rect().contains(event->pos()) ? "hover" : "normal");
    QPushButton::mouseReleaseEvent(event);
}

void StylizedButton::SetButtonState(const QString& state)
{
    // Repolishing is skipped when the look stays the same.
    if (GetButtonState() == state)
        return;
    setProperty(kStateProperty, state);
    RepolishStyle(this, false);
}

}  // namespace Tavrin::GUI
