/*
 * Draws a row of evenly spaced ticks over the zoom window and writes a time under every second
 * one. The setters only store values and schedule a repaint; Labels works out the texts afresh for
 * each paint.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Details/TimeScale.h"

#include <QPainter>
#include <QTime>

namespace Tavrin::Converter::Gui::Details {

namespace {
constexpr int kTicks = 10;
}

TimeScale::TimeScale(QWidget* parent) : QFrame(parent) { setObjectName("timeScale"); }

void TimeScale::SetTimeBounds(std::int64_t minUs, std::int64_t maxUs)
{
    m_min = minUs;
    m_max = maxUs;
    update();
}

void TimeScale::SetZoomWindow(std::int64_t startUs, std::int64_t endUs)
{
    m_start = startUs;
    m_end = endUs;
    update();
}

void TimeScale::SetTimeFormat(const QString& format)
{
    m_format = format;
    update();
}

QStringList TimeScale::Labels() const
{
    QStringList labels;
    if (m_end <= m_start)
        return labels;
    for (int i = 0; i <= kTicks; ++i) {
        // Multiplies before dividing to keep precision. For a window from 0 to 60,000,000 and i =
        // 3 this gives 18,000,000 us, then 18,000 ms, shown as 00:18 with the default format.
        const std::int64_t us = m_start + (m_end - m_start) * i / kTicks;
        labels << QTime(0, 0).addMSecs(static_cast<int>(us / 1000)).toString(m_format);
    }
    return labels;
}

QSize TimeScale::sizeHint() const { return QSize(400, fontMetrics().height() + 10); }

void TimeScale::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QStringList labels = Labels();
    if (labels.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const int w = width() - 1;
    for (int i = 0; i < labels.size(); ++i) {
        const int x = w * i / (labels.size() - 1);
        painter.drawLine(x, 0, x, 4);
        const int textWidth = fontMetrics().horizontalAdvance(labels[i]);
        // Centres the text on its tick but keeps it inside the ruler. The inner max stops the
        // upper limit from falling below 0, which std::clamp does not allow.
        const int tx = std::clamp(x - textWidth / 2, 0, std::max(0, w - textWidth));
        if (i % 2 == 0)
            painter.drawText(tx, 6 + fontMetrics().ascent(), labels[i]);
    }
}

}  // namespace Tavrin::Converter::Gui::Details
