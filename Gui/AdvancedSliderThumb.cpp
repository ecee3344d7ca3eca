#include "Gui/AdvancedSliderThumb.h"

#include "Gui/AdvancedSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Tavrin::Gui {

AdvancedSliderThumb::AdvancedSliderThumb(const QString& name, AdvancedSlider* slider)
    : QAbstractButton(slider), m_slider(slider), m_name(name)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::SizeHorCursor);
    resize(sizeHint());
}

QSize AdvancedSliderThumb::sizeHint() const { return m_styleTag == "default" ? QSize(14, 22) : QSize(10, 26); }

void AdvancedSliderThumb::setStyleTag(const QString& tag)
{
    m_styleTag = tag;
    resize(sizeHint());
    if (m_slider)
        m_slider->placeThumb(this);
    update();
}

void AdvancedSliderThumb::setValue(int value)
{
    if (m_slider)
        value = std::clamp(value, m_slider->minimum(), m_slider->maximum());
    if (value == m_value)
        return;
    m_value = value;
    if (m_slider)
        m_slider->placeThumb(this);
    emit valueChanged(value);
}

void AdvancedSliderThumb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = !isEnabled() ? QColor(110, 112, 118) : m_styleTag == "default" ? QColor(255, 255, 255) : QColor(255, 196, 0);
    if (m_styleTag == "default") {
        // A rounded handle with a line down to the track.
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(1, 1, width() - 2, width() - 2), 3, 3);
        p.fillRect(QRectF(width() / 2.0 - 1, width() - 2, 2, height() - width() + 2), fill);
    } else {
        QPainterPath flag;
        flag.moveTo(0, 0);
        flag.lineTo(width(), 0);
        flag.lineTo(width(), 6);
        flag.lineTo(width() / 2.0 + 1, 10);
        flag.lineTo(width() / 2.0 + 1, height());
        flag.lineTo(width() / 2.0 - 1, height());
        flag.lineTo(width() / 2.0 - 1, 10);
        flag.lineTo(0, 6);
        flag.closeSubpath();
        p.fillPath(flag, fill);
    }
}

void AdvancedSliderThumb::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_slider) {
        event->ignore();
        return;
    }
    m_grabOffset = event->pos().x() - width() / 2;
    m_pressX = mapTo(m_slider, event->pos()).x();
    m_moved = false;
    m_dragged = true;
    emit dragStarted();
    event->accept();
}

void AdvancedSliderThumb::mouseMoveEvent(QMouseEvent* event)
{
    // A move that leaves the value as it was goes on to the slider, so the slider sees the
    // pointer while it is held beyond an end of the track.
    if (!DragTo(event))
        event->ignore();
}

bool AdvancedSliderThumb::DragTo(QMouseEvent* event)
{
    if (!m_dragged || !m_slider)
        return false;
    const int x = mapTo(m_slider, event->pos()).x();
    // Until the pointer leaves the pixel it was pressed on, the value stays what it was: a
    // pixel stands for many values and the one set from code is not the pixel's own.
    if (!m_moved && x == m_pressX)
        return false;
    m_moved = true;
    const int v = m_slider->pixelToValue(x - m_grabOffset);
    if (v == m_value)
        return false;
    setValue(v);
    emit stepped(m_value);
    return true;
}

void AdvancedSliderThumb::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragged)
        return;
    DragTo(event);
    const bool click = !m_moved;
    m_dragged = false;
    emit dragFinished();
    if (click)
        emit clicked(false);
}

}  // namespace Tavrin::Gui
