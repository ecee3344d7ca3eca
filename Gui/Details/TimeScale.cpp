/*
 * Draws ticks for the times from m_start to m_end across the widget's width, less the margin at
 * both ends. The setters store their values and ask for a repaint; paintEvent then takes the
 * labelled step from MajorStep, divides it into minor ticks and maps each time linearly to a
 * pixel. Nothing is drawn while the window is empty or the margins use up the width.
 */
#include "Gui/Details/TimeScale.h"

#include <QPainter>
#include <QTime>

namespace Tavrin::Gui::Details {

TimeScale::TimeScale(QWidget* parent) : QWidget(parent)
{
    setObjectName("timeScale");
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize TimeScale::sizeHint() const { return {400, 18}; }

void TimeScale::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    m_min = min;
    m_max = max;
    update();
}

void TimeScale::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    m_start = start;
    m_end = end;
    update();
}

void TimeScale::SetMajorLabelFormat(const QString& format)
{
    m_major = format;
    update();
}

void TimeScale::SetMinorLabelFormat(const QString& format)
{
    m_minor = format;
    update();
}

void TimeScale::SetMargin(int margin)
{
    m_margin = std::max(0, margin);
    update();
}

std::int64_t TimeScale::MajorStep() const
{
    const int width = this->width() - 2 * m_margin;
    const std::int64_t span = m_end - m_start;
    if (width <= 0 || span <= 0)
        return 0;
    // Midnight in the label format serves as the sample width; the 24 pixels are the gap between
    // labels.
    const int labelWidth = fontMetrics().horizontalAdvance(QTime(0, 0).toString(m_major)) + 24;
    const int labels = std::max(1, width / std::max(1, labelWidth));
    static const std::int64_t steps[] = {1000,     2000,     5000,     10000,    20000,     50000,     100000,
                                         200000,   500000,   1000000,  2000000,  5000000,   10000000,  15000000,
                                         30000000, 60000000, 120000000, 300000000, 600000000, 900000000, 1800000000,
                                         3600000000LL, 7200000000LL, 18000000000LL, 36000000000LL};
    // Takes the smallest step whose label count fits. A 60 s window with room for 8 labels rejects
    // 5 s (12 labels) and takes 10 s (6 labels).
    for (std::int64_t s : steps)
        if (span / s <= labels)
            return s;
    // Reached only when even the ten-hour step gives too many labels.
    return span / labels;
}

void TimeScale::paintEvent(QPaintEvent*)
{
    const std::int64_t step = MajorStep();
    if (step <= 0)
        return;
    QPainter p(this);
    p.setPen(QColor(150, 152, 160));
    const int width = this->width() - 2 * m_margin;
    const double span = static_cast<double>(m_end - m_start);
    auto x = [&](std::int64_t t) { return m_margin + static_cast<int>((t - m_start) / span * width); };
    const std::int64_t minor = step / 5 > 0 ? step / 5 : step;
    // Starts on a multiple of minor so that ticks stay on the same times while the window moves.
    // With a start of 3 s and a minor step of 2 s the loop begins at 2 s, skips it and draws 4 s
    // first.
    for (std::int64_t t = (m_start / minor) * minor; t <= m_end; t += minor) {
        if (t < m_start)
            continue;
        const bool major = t % step == 0;
        p.drawLine(x(t), height() - (major ? 6 : 3), x(t), height());
        if (major) {
            // Microseconds become the milliseconds QTime counts: 90000000 reads 01:30 in the
            // default format.
            const QString text = QTime(0, 0).addMSecs(static_cast<int>(t / 1000)).toString(m_major);
            // A label that would run past the right edge is left out rather than cut.
            if (x(t) + 3 + p.fontMetrics().horizontalAdvance(text) <= this->width())
                p.drawText(x(t) + 3, height() - 6, text);
        }
    }
}

}  // namespace Tavrin::Gui::Details
