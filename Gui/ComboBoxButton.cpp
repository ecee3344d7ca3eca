#include "Gui/ComboBoxButton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>

namespace Tavrin::GUI {

ComboBoxButton::ComboBoxButton(QWidget* parent) : DropDownButton(parent)
{
    // The icon (the arrow) follows the text.
    setLayoutDirection(Qt::RightToLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ComboBoxButton::SetButtonText(const QString& text)
{
    // The same text again changes nothing: no new layout of the window around it.
    if (text == m_fullText)
        return;
    m_fullText = text;
    updateGeometry();
    Elide();
}

QString ComboBoxButton::GetButtonText() const { return m_fullText; }

QSize ComboBoxButton::sizeHint() const
{
    // As wide as the whole text needs, whatever is shown now.
    const QSize shown = DropDownButton::sizeHint();
    const QFontMetrics fm(font());
    return {shown.width() - fm.horizontalAdvance(text()) + fm.horizontalAdvance(m_fullText), shown.height()};
}

QSize ComboBoxButton::minimumSizeHint() const
{
    const QSize shown = DropDownButton::sizeHint();
    const QFontMetrics fm(font());
    return {shown.width() - fm.horizontalAdvance(text()) + fm.horizontalAdvance(QStringLiteral("Wo…")), shown.height()};
}

void ComboBoxButton::resizeEvent(QResizeEvent* event)
{
    DropDownButton::resizeEvent(event);
    Elide();
}

void ComboBoxButton::changeEvent(QEvent* event)
{
    DropDownButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Elide();
}

bool ComboBoxButton::event(QEvent* event)
{
    const bool handled = DropDownButton::event(event);
    // The style sheet's font and padding arrive with the polish, after the text was set.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show)
        Elide();
    return handled;
}

void ComboBoxButton::Elide()
{
    const QFontMetrics fm(font());
    // What the frame, padding and icon take of the width is what the whole text's hint
    // needs beyond the text.
    const int chrome = sizeHint().width() - fm.horizontalAdvance(m_fullText);
    const int room = width() - chrome;
    const QString shown = room >= fm.horizontalAdvance(m_fullText) || width() <= 0
                              ? m_fullText
                              : fm.elidedText(m_fullText, Qt::ElideRight, qMax(0, room));
    if (shown != text())
        setText(shown);
}

}  // namespace Tavrin::GUI
