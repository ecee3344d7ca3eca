#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <climits>

namespace Tavrin::Converter::Details {

ZoomSlider::ZoomSlider(QWidget* parent) : QFrame(parent)
{
    setObjectName("zoomSlider");
    m_out = new QPushButton("−", this);
    m_out->setObjectName("zoomOutButton");
    m_in = new QPushButton("+", this);
    m_in->setObjectName("zoomInButton");
    for (auto* b : {m_out, m_in}) {
        b->setFixedSize(28, 28);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_out->setToolTip(QCoreApplication::translate("TrimWindow", "Zoom out"));
    m_in->setToolTip(QCoreApplication::translate("TrimWindow", "Zoom in"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("zoomLevelSlider");
    m_slider->setFixedWidth(120);
    m_slider->setRange(0, 0);
    m_slider->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_out);
    row->addWidget(m_slider);
    row->addWidget(m_in);
    connect(m_in, &QPushButton::clicked, this, [this] { m_observers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomIn); });
    connect(m_out, &QPushButton::clicked, this,
            [this] { m_observers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomOut); });
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int level) { m_observers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomLevelChanged, level); });
}

void ZoomSlider::SetControlEnabled(Control control, bool enabled)
{
    (control == Control::ZoomIn ? static_cast<QWidget*>(m_in)
                                : control == Control::ZoomOut ? static_cast<QWidget*>(m_out) : m_slider)
        ->setEnabled(enabled);
}

void ZoomSlider::SetTotalZoomLevels(int levels)
{
    const QSignalBlocker block(m_slider);
    m_slider->setRange(0, std::max(0, levels - 1));
}

void ZoomSlider::SetZoomLevel(int level)
{
    const QSignalBlocker block(m_slider);
    m_slider->setValue(level);
}

ZoomScrollBar::ZoomScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName("zoomScrollBar");
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QScrollBar::valueChanged, this, [this](int value) {
        if (m_updating)
            return;
        const std::int64_t length = m_end - m_start;
        m_observers.Execute(&Adapters::IZoomWindowControlObserver::OnZoomWindowChanged, std::int64_t{value} * 1000,
                            (std::int64_t{value} + length) * 1000);
    });
}

void ZoomScrollBar::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    m_min = min / 1000;
    m_max = max / 1000;
    Update();
}

void ZoomScrollBar::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    m_start = start / 1000;
    m_end = end / 1000;
    Update();
}

void ZoomScrollBar::Update()
{
    m_updating = true;
    const std::int64_t length = std::max<std::int64_t>(0, m_end - m_start);
    const auto clampInt = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, INT_MAX)); };
    setRange(clampInt(m_min), clampInt(std::max(m_min, m_max - length)));
    setPageStep(clampInt(std::max<std::int64_t>(1, length)));
    setSingleStep(clampInt(std::max<std::int64_t>(1, length / 10)));
    setValue(clampInt(m_start));
    // Nothing to scroll when the whole item shows.
    setVisible(m_max - m_min > length);
    m_updating = false;
}

}  // namespace Tavrin::Converter::Details
