/*
 * Keeps a path and a loaded icon for each of four states, together with the flags pressed, hovered
 * and disabled. The event handlers change a flag, let UpdateIcon choose the picture from all
 * three, and then pass the event on to QPushButton. The setters go through Load, so a picture is
 * read from its path only when that path changes.
 */
#include "src/Applications/Ostrane/DynamicIconButton.h"

#include <QEvent>
#include <QIcon>
#include <QMouseEvent>

namespace Tavrin {

struct DynamicIconButton::Impl {
    struct State {
        QString path;
        QIcon icon;
    };
    bool pressed = false;
    bool hovered = false;
    bool disabled = false;
    State normal;
    State hover;
    State press;
    State off;
};

namespace {

// True when the path changed and the icon was loaded anew.
template <class State>
bool Load(State& state, const QString& path)
{
    if (path == state.path)
        return false;
    state.path = path;
    // An empty path gives a null icon: the button then shows no picture in that state and does not
    // fall back to the normal one.
    state.icon = path.isEmpty() ? QIcon() : QIcon(path);
    return true;
}

}  // namespace

DynamicIconButton::DynamicIconButton(QWidget* parent) : QPushButton(parent), m_impl(std::make_unique<Impl>()) {}

DynamicIconButton::DynamicIconButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_impl(std::make_unique<Impl>())
{
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
DynamicIconButton::~DynamicIconButton() = default;

QString DynamicIconButton::GetIconNormal() const { return m_impl->normal.path; }
QString DynamicIconButton::GetIconHovered() const { return m_impl->hover.path; }
QString DynamicIconButton::GetIconPressed() const { return m_impl->press.path; }
QString DynamicIconButton::GetIconDisabled() const { return m_impl->off.path; }

void DynamicIconButton::SetIconNormal(const QString& path)
{
    if (Load(m_impl->normal, path))
        UpdateIcon();
}

void DynamicIconButton::SetIconHovered(const QString& path)
{
    if (Load(m_impl->hover, path))
        UpdateIcon();
}

void DynamicIconButton::SetIconPressed(const QString& path)
{
    if (Load(m_impl->press, path))
        UpdateIcon();
}

void DynamicIconButton::SetIconDisabled(const QString& path)
{
    if (Load(m_impl->off, path))
        UpdateIcon();
}

// Disabled wins over the other flags. Pressed and hovered together show the pressed picture, and
// exactly one of them shows the hover picture: holding the button and dragging the cursor off it
// gives pressed = true, hovered = false, hence the hover icon.
void DynamicIconButton::UpdateIcon()
{
    const Impl& s = *m_impl;
    if (s.disabled)
        setIcon(s.off.icon);
    else if (s.pressed && s.hovered)
        setIcon(s.press.icon);
    else if (s.pressed != s.hovered)
        setIcon(s.hover.icon);
    else
        setIcon(s.normal.icon);
}

void DynamicIconButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // Qt sends EnabledChange after the attribute has changed, so this reads the new state,
        // also when a parent widget was the one switched.
        m_impl->disabled = testAttribute(Qt::WA_Disabled);
        UpdateIcon();
    }
    QPushButton::changeEvent(event);
}

void DynamicIconButton::enterEvent(QEvent* event)
{
    if (isEnabled()) {
        m_impl->hovered = true;
        UpdateIcon();
    }
    QPushButton::enterEvent(event);
}

void DynamicIconButton::leaveEvent(QEvent* event)
{
    if (isEnabled()) {
        m_impl->hovered = false;
        UpdateIcon();
    }
    QPushButton::leaveEvent(event);
}

void DynamicIconButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_impl->pressed = true;
        UpdateIcon();
    }
    QPushButton::mousePressEvent(event);
}

void DynamicIconButton::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag and icon change before the base class handles the release, so slots connected to
    // clicked already see the updated icon.
    if (event->button() == Qt::LeftButton) {
        m_impl->pressed = false;
        UpdateIcon();
    }
    QPushButton::mouseReleaseEvent(event);
}

void DynamicIconButton::mouseMoveEvent(QMouseEvent* event)
{
    // While a mouse button is held the widget grabs the mouse and Qt holds back enter and leave
    // events, so hovering is worked out from the position here. Without a press, enterEvent and
    // leaveEvent keep the flag.
    if (m_impl->pressed) {
        const bool over = hitButton(event->localPos().toPoint());
        // Only crossing the button's edge changes the icon, not every move.
        if (over != m_impl->hovered) {
            m_impl->hovered = over;
            UpdateIcon();
        }
    }
    QPushButton::mouseMoveEvent(event);
}

}  // namespace Tavrin
