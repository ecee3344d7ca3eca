/*
 * Sets the caption, alignment and marker of a button through its text, style sheet and dynamic
 * properties. A change of "buttonText" arrives in event() and is copied to the text, while
 * SetButtonText sets the text and leaves that property alone.
 */
#include "Gui/IconButton.h"

#include <QStyle>

#include <QDynamicPropertyChangeEvent>
#include <QVariant>

namespace Tavrin::GUI {

IconButton::IconButton(QWidget* parent) : StylizedButton(parent)
{
    setAutoDefault(false);
}

void IconButton::SetButtonText(const QString& text) { setText(text); }

void IconButton::SetMarker(bool on)
{
    setProperty("marker", on);
    // Style rules that test a property are matched again only on a repolish.
    style()->unpolish(this);
    style()->polish(this);
}

bool IconButton::HasMarker() const { return property("marker").toBool(); }

void IconButton::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Text alignment of a push button is a style-sheet property.
    const char* align = (alignment & Qt::AlignLeft) ? "left" : (alignment & Qt::AlignRight) ? "right" : "center";
    // Replaces the button's own style sheet as a whole, including one set on it before.
    setStyleSheet(QStringLiteral("text-align: %1;").arg(QLatin1String(align)));
}

Qt::Alignment IconButton::GetAlignment() const { return m_alignment; }

bool IconButton::event(QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == "buttonText")
        setText(property("buttonText").toString());
    return StylizedButton::event(event);
}

}  // namespace Tavrin::GUI
