#include "src/Applications/Ostrane/QualityEditor/QualityEditorControls.h"

#include <QBoxLayout>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>

#include <algorithm>
#include <mutex>

static void InitQualityEditorResourcesOnce() { Q_INIT_RESOURCE(QualityEditor); }

namespace Tavrin::Converter {

void InitQualityEditorResources()
{
    static std::once_flag once;
    std::call_once(once, InitQualityEditorResourcesOnce);
}

ProgressButton::ProgressButton(QWidget* parent) : QPushButton(parent) {}

void ProgressButton::SetProgressEnabled(bool enabled)
{
    m_progressEnabled = enabled;
    if (!enabled)
        m_percent = 0;
    setProperty("progress", enabled);
    update();
}

void ProgressButton::SetProgress(const Progress& progress)
{
    m_percent = std::clamp(progress.percent, 0, 100);
    update();
}

void ProgressButton::paintEvent(QPaintEvent* event)
{
    if (!m_progressEnabled) {
        QPushButton::paintEvent(event);
        return;
    }
    // The share done as an accent fill under the percentage; the accent is the style's highlight.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = frame.height() / 2;
    QPainterPath outline;
    outline.addRoundedRect(frame, radius, radius);
    painter.fillPath(outline, palette().color(QPalette::Button));
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(frame.left(), frame.top(), frame.width() * m_percent / 100.0, frame.height()),
                     palette().color(QPalette::Highlight));
    painter.restore();
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawPath(outline);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(m_percent));
}

void ProgressButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_progressEnabled && rect().contains(event->pos())) {
        setDown(false);
        emit Canceled();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void WidgetEnabledSaver::SaveAndDisable(const std::vector<QWidget*>& widgets)
{
    m_saved.clear();
    for (QWidget* w : widgets) {
        m_saved.emplace_back(w, w->isEnabled());
        w->setEnabled(false);
    }
}

void WidgetEnabledSaver::Restore()
{
    for (auto& [widget, enabled] : m_saved)
        if (widget)
            widget->setEnabled(enabled);
    m_saved.clear();
}

QFrame* MakeRowFrame(const QString& name, QWidget* parent, bool vertical)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return frame;
}

}  // namespace Tavrin::Converter
