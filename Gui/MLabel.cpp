/*
 * Keeps the full text apart from the shown one, so each resize shortens the original again and a
 * widened label regains its lost letters.
 */
#include "Gui/MLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace Tavrin::GUI {

MLabel::MLabel(QWidget* parent) : QLabel(parent) {}

void MLabel::SetOriginalText(const QString& text)
{
    m_original = text;
    Refresh();
}

void MLabel::SetEliding(bool on)
{
    m_eliding = on;
    Refresh();
}

void MLabel::SetClipText(bool on)
{
    m_clipText = on;
    updateGeometry();
}

QSize MLabel::minimumSizeHint() const
{
    // Zero width lets a layout shrink the label below its text, which eliding needs in order to
    // take effect.
    if (m_clipText && !wordWrap())
        return {0, QLabel::minimumSizeHint().height()};
    return QLabel::minimumSizeHint();
}

void MLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        emit clicked();
}

void MLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (m_eliding && !wordWrap())
        Refresh();
}

void MLabel::Refresh()
{
    // Before the label has any width, the full text is set; a later resize shortens it.
    if (m_eliding && !wordWrap() && width() > 0)
        setText(fontMetrics().elidedText(m_original, Qt::ElideRight, contentsRect().width()));
    else
        setText(m_original);
}

}  // namespace Tavrin::GUI
