#include "Gui/IconButton.h"

#include <QDynamicPropertyChangeEvent>
#include <QVariant>

namespace Tavrin::GUI {

IconButton::IconButton(QWidget* parent) : StylizedButton(parent)
{
    setAutoDefault(false);
}

void IconButton::SetButtonText(const QString& text) { setText(text); }

void IconButton::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Text alignment of a push button is a style-sheet property.
    const char* align = (alignment & Qt::AlignLeft) ? "left" : (alignment & Qt::AlignRight) ? "right" : "center";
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
