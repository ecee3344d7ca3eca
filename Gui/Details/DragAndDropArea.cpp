/*
 * Keeps one visual state, normal, hover or pressed, in the dynamic property "areaState" and
 * changes the icon and the style along with it. The mouse, enter and leave handlers pass their
 * state to SetState, and a left press followed by a release inside the area ends in Clicked().
 */
#include "Gui/Details/DragAndDropArea.h"

#include "Gui/StyleHelpers.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace Tavrin::Converter::Gui::Details {

DragAndDropArea::DragAndDropArea(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("dragAreaIcon"));
    m_icon->setFixedSize(96, 96);
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("dragAreaText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    layout->addWidget(m_text);
    layout->addStretch(1);
    // The property is not set yet and reads as an empty string, so this first call passes the
    // check in SetState and loads the icon.
    SetState("normal");
}

void DragAndDropArea::SetText(const QString& text) { m_text->setText(text); }

QString DragAndDropArea::GetText() const { return m_text->text(); }

void DragAndDropArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        SetState("pressed");
    }
    QFrame::mousePressEvent(event);
}

void DragAndDropArea::mouseReleaseEvent(QMouseEvent* event)
{
    // Has to be worked out before m_pressed is cleared. A release outside the area, or one whose
    // press began elsewhere, is no click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->pos());
    m_pressed = false;
    SetState(underMouse() ? "hover" : "normal");
    QFrame::mouseReleaseEvent(event);
    // Emitted last, so a slot finds the area already out of its pressed state.
    if (click)
        emit Clicked();
}

void DragAndDropArea::enterEvent(QEvent* event)
{
    SetState("hover");
    QFrame::enterEvent(event);
}

void DragAndDropArea::leaveEvent(QEvent* event)
{
    m_pressed = false;
    SetState("normal");
    QFrame::leaveEvent(event);
}

void DragAndDropArea::SetState(const char* state)
{
    if (property("areaState").toString() == QLatin1String(state))
        return;
    setProperty("areaState", QLatin1String(state));
    // The normal icon has no suffix: "normal" loads drop-area.svg, "hover" loads
    // drop-area-hover.svg.
    const QString suffix = qstrcmp(state, "normal") == 0 ? QString() : QLatin1Char('-') + QLatin1String(state);
    m_icon->setPixmap(QIcon(QStringLiteral(":/icons/MainForm/drop-area%1.svg").arg(suffix)).pixmap(QSize(96, 96)));
    GUI::RepolishStyle(this, false);
}

}  // namespace Tavrin::Converter::Gui::Details
