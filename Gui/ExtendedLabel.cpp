/*
 * Keeps the full text in m_original and hands QLabel only what fits the width. A change of text,
 * mode, tool tip setting, size, font or style ends in Refresh, which shortens anew from
 * m_original, so a label that grows gets its text back. sizeHint measures the full text, so a
 * layout can offer room for all of it.
 */
#include "Gui/ExtendedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

namespace Tavrin::Gui {

namespace {
Qt::TextElideMode ToQt(int mode)
{
    switch (mode) {
    case ExtendedLabel::ElideRight: return Qt::ElideRight;
    case ExtendedLabel::ElideMiddle: return Qt::ElideMiddle;
    case ExtendedLabel::ElideLeft: return Qt::ElideLeft;
    default: return Qt::ElideNone;
    }
}
}  // namespace

ExtendedLabel::ExtendedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ExtendedLabel::SetOriginalText(const QString& text)
{
    // The same text again changes nothing: no new layout of the window around it.
    if (text == m_original)
        return;
    m_original = text;
    // Called here because the wanted width follows the full text: two long texts can shorten to
    // the same one, and Refresh then makes no setText call that would tell the layout.
    updateGeometry();
    Refresh();
}

QString ExtendedLabel::GetOriginalText() const { return m_original; }

void ExtendedLabel::SetElideMode(int mode)
{
    m_mode = mode;
    Refresh();
}

int ExtendedLabel::GetElideMode() const { return m_mode; }

void ExtendedLabel::SetToolTipOnElide(bool on)
{
    m_toolTipOnElide = on;
    Refresh();
}

QSize ExtendedLabel::minimumSizeHint() const
{
    if (m_mode == ElideNone)
        return QLabel::minimumSizeHint();
    // The dots alone set the minimum width, which lets a layout squeeze the label below the width
    // of its text.
    const QFontMetrics fm(font());
    const auto margins = contentsMargins();
    return {fm.horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

QSize ExtendedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const auto margins = contentsMargins();
    return {fm.horizontalAdvance(m_original) + margins.left() + margins.right() + 2, QLabel::sizeHint().height()};
}

void ExtendedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refresh();
}

void ExtendedLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

void ExtendedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Refresh();
}

void ExtendedLabel::Refresh()
{
    const QFontMetrics fm(font());
    const int width = contentsRect().width();
    QString shown = m_original;
    // A label without any width yet keeps its whole text.
    if (m_mode != ElideNone && width > 0)
        shown = fm.elidedText(m_original, ToQt(m_mode), width);
    // Refresh also runs on resizing, and setText can set off a new layout, so an unchanged text is
    // not set again.
    if (shown != text())
        setText(shown);
    // While the setting is on, a text that fits clears the tool tip. While it is off, the tool tip
    // is left as it is.
    if (m_toolTipOnElide)
        setToolTip(shown != m_original ? m_original : QString());
}

}  // namespace Tavrin::Gui
