/*
 * Turns clicks, wheel turns, keys and scroll bar drags into calls to observers, and shows the zoom
 * level and window set from outside. Input goes out through the observer lists, and the new state
 * comes back through setters such as SetZoomLevel and SetZoomWindow. Those setters block Qt
 * signals while they write, so a value set from code is not reported as user input. The scroll bar
 * keeps times in microseconds but scrolls in pixels, so its range is worked out again when the
 * times, its size or its right padding change.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/ZoomControls.h"

#include "GuiUtil/Hotkeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <cmath>

namespace Tavrin::Converter::Details {

namespace {

// Ctrl with Left or Right moves the zoom window (Command on macOS, which Qt calls Control).
bool ReportWindowMove(QKeyEvent* event, Core::EventHandlerList<Adapters::IZoomWindowControlObserver>& observers)
{
    // Only the Control bit is tested, so Ctrl+Shift+Right counts as a move too.
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    if (event->key() == Qt::Key_Right)
        observers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveRight);
    else if (event->key() == Qt::Key_Left)
        observers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveLeft);
    else
        return false;
    return true;
}

}  // namespace

ZoomSlider::ZoomSlider(QWidget* parent) : QFrame(parent)
{
    setObjectName("zoomSlider");
    m_label = new QLabel(this);
    m_label->setObjectName("zoomLabel");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName("zoomLevelSlider");
    m_in = new QPushButton(QStringLiteral("+"), this);
    m_in->setObjectName("zoomInButton");  // the theme's hook
    m_out = new QPushButton(QString::fromUtf8("−"), this);
    m_out->setObjectName("zoomOutButton");
    // Without a focus policy, a click on these buttons leaves the keyboard focus where it was.
    for (auto* b : {m_out, m_in}) {
        b->setFixedSize(28, 28);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(120);
    // Until SetTotalZoomLevels gives the real count, 0 is the only level.
    m_slider->setRange(0, 0);
    m_slider->setFocusPolicy(Qt::NoFocus);
    // Sends the slider's events through eventFilter first, which takes the wheel away from it.
    m_slider->installEventFilter(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(m_label);
    row->addWidget(m_out);
    row->addWidget(m_slider);
    row->addWidget(m_in);
    row->addStretch(1);

    // A click only tells the observers; the slider stays put until SetZoomLevel is called.
    connect(m_in, &QPushButton::clicked, this, [this] { m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomIn); });
    connect(m_out, &QPushButton::clicked, this,
            [this] { m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomOut); });
    connect(m_slider, &QSlider::valueChanged, this,
            [this](int level) { m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomLevelChanged, level); });

    Hotkeys::SetButtonHotkey(m_in, {QKeySequence(Qt::CTRL | Qt::Key_Plus), QStringLiteral("Ctrl++"), QStringLiteral("ZoomIn")});
    // Ctrl+= is the same key as Ctrl++ without Shift on most keyboards.
    Hotkeys::SetAdditionalControlHotkeys(m_in, {{QKeySequence(Qt::CTRL | Qt::Key_Equal), QString(), [this] { emit m_in->clicked(); }}});
    Hotkeys::SetButtonHotkey(m_out, {QKeySequence(Qt::CTRL | Qt::Key_Minus), QStringLiteral("Ctrl+-"), QStringLiteral("ZoomOut")});
    // These keys move the window, not the level, so they report to the window observers although
    // they hang on the level slider.
    Hotkeys::SetAdditionalControlHotkeys(
        m_slider, {{QKeySequence(Qt::CTRL | Qt::Key_Left), QString(),
                    [this] { m_windowObservers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveLeft); }},
                   {QKeySequence(Qt::CTRL | Qt::Key_Right), QString(),
                    [this] { m_windowObservers.Execute(&Adapters::IZoomWindowControlObserver::OnMoveRight); }}});
    Retranslate();
}

void ZoomSlider::Retranslate()
{
    //: подпись к слайдеру зума
    m_label->setText(QCoreApplication::translate("TrimWindow", "Scale:", "подпись к слайдеру зума"));
    m_in->setToolTip(Hotkeys::ToolTipWithHotkey(m_in, QCoreApplication::translate("TrimWindow", "Zoom in", "тултип на малых горах")));
    m_out->setToolTip(
        Hotkeys::ToolTipWithHotkey(m_out, QCoreApplication::translate("TrimWindow", "Zoom out", "тултип на больших горах")));
}

// Qt sends LanguageChange when a translator is installed or removed. The texts must be fetched
// again then, because translate() returns a plain string that does not follow the language.
void ZoomSlider::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Retranslate();
}

bool ZoomSlider::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel zooms a level at a time; the slider does not move by itself.
    if (watched == m_slider && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // A turn with no vertical part, such as a sideways scroll, is judged by its horizontal
        // angle.
        const int delta = wheel->angleDelta().y() != 0 ? wheel->angleDelta().y() : wheel->angleDelta().x();
        if (delta < 1)
            m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomOut);
        else
            m_levelObservers.Execute(&Adapters::IZoomLevelControlObserver::OnZoomIn);
        // Taking the event keeps QSlider from changing its own value as well, which would report a
        // second change through valueChanged.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void ZoomSlider::keyPressEvent(QKeyEvent* event)
{
    ReportWindowMove(event, m_windowObservers);
    QFrame::keyPressEvent(event);
}

void ZoomSlider::SetVisible(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_in), static_cast<QWidget*>(m_slider),
                       static_cast<QWidget*>(m_out)})
        w->setVisible(visible);
}

void ZoomSlider::SetControlEnabled(Adapters::IZoomLevelControl::Control control, bool enabled)
{
    switch (control) {
    case Control::ZoomIn: m_in->setEnabled(enabled); break;
    case Control::ZoomOut: m_out->setEnabled(enabled); break;
    case Control::Level: m_slider->setEnabled(enabled); break;
    }
}

void ZoomSlider::SetTotalZoomLevels(int levels)
{
    // A smaller range can clamp the current value and emit valueChanged, which would look like a
    // user's choice. Levels count from 0: 5 levels give the range 0 to 4, and 0 levels give 0 to
    // 0.
    const QSignalBlocker block(m_slider);
    m_slider->setRange(0, std::max(0, levels - 1));
}

void ZoomSlider::SetZoomLevel(int level)
{
    // QSlider clamps the value to its range, so the level count has to be set before a level that
    // needs it.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(level);
}

PlayerZoomScrollbar::PlayerZoomScrollbar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setObjectName("zoomScrollbar");
    setFocusPolicy(Qt::StrongFocus);
    setInvertedControls(false);
    connect(this, &QScrollBar::valueChanged, this, &PlayerZoomScrollbar::OnValueChanged);
}

// True for a non-empty span with a non-empty window inside it. UpdateBounds and IndicatorRect
// divide by the span only after this check.
bool PlayerZoomScrollbar::Nested() const { return m_max > m_min && m_end > m_start && m_start >= m_min && m_end <= m_max; }

// The contents width less the right padding, since QRect::right() is left + width - 1. A width of
// 300 with a padding of 10 gives 290.
int PlayerZoomScrollbar::Track() const
{
    const QRect r = contentsRect();
    return r.right() - (r.left() + m_padRight) + 1;
}

void PlayerZoomScrollbar::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    if (min == m_min && max == m_max)
        return;
    m_min = min;
    m_max = max;
    // If the old window does not fit the new span, the scroll range stays as it was until
    // SetZoomWindow brings a window that does.
    UpdateBounds();
    update();
}

void PlayerZoomScrollbar::SetZoomWindow(std::int64_t start, std::int64_t end)
{
    if (start == m_start && end == m_end)
        return;
    m_start = start;
    m_end = end;
    UpdateBounds();
    update();
}

void PlayerZoomScrollbar::SetPlaybackPosition(std::int64_t position)
{
    m_position = position;
    // The position moves only the indicator, so a repaint is enough and the range stays.
    update();
}

void PlayerZoomScrollbar::UpdateBounds()
{
    if (!Nested() || WholeSpan())
        return;
    const QSignalBlocker block(this);
    // One scroll unit is one pixel of track. With a track of 200, a span of 100 s and a window of
    // 25 s, the page is 50 and the maximum 150, so page and maximum together fill the track.
    const std::int64_t track = Track();
    const std::int64_t span = m_max - m_min, window = m_end - m_start;
    const int page = static_cast<int>(track * window / span);
    const int maximum = static_cast<int>(track) - page;
    setMinimum(0);
    setMaximum(maximum);
    setPageStep(page);
    setSingleStep(page);
    const std::int64_t rest = span - window;
    // Maps the free time before the window onto the free pixels. In the same example a window
    // starting at 30 s gives 30 * 150 / 75 = 60.
    setValue(rest > 0 ? static_cast<int>((m_start - m_min) * std::int64_t{maximum} / rest) : 0);
}

void PlayerZoomScrollbar::OnValueChanged(int value)
{
    const int track = Track();
    if (track <= 0)
        return;
    // The way back from pixels to time: 100 s over a track of 200 is 0.5 s a unit, so value 60
    // starts the window at 30 s. The window keeps its length, and m_start stays unchanged until
    // SetZoomWindow is called.
    const auto usPerUnit = static_cast<std::int64_t>(std::llround(static_cast<double>(m_max - m_min) / track));
    const std::int64_t start = m_min + value * usPerUnit;
    m_observers.Execute(&Adapters::IZoomWindowControlObserver::OnZoomWindowChanged, start, start + (m_end - m_start));
}

void PlayerZoomScrollbar::resizeEvent(QResizeEvent* event)
{
    QScrollBar::resizeEvent(event);
    // The track is measured in pixels, so a new width changes page, maximum and value even though
    // the times are the same.
    UpdateBounds();
}

void PlayerZoomScrollbar::keyPressEvent(QKeyEvent* event)
{
    ReportWindowMove(event, m_observers);
    QScrollBar::keyPressEvent(event);
}

QRect PlayerZoomScrollbar::IndicatorRect() const
{
    if (!Nested() || WholeSpan())
        return {};
    const QRect r = contentsRect();
    const std::int64_t width = r.right() - (m_padRight + r.left() + m_padLeft) + 1;
    // Paddings of 10 on both sides of a 220 pixel bar leave 200, so a position at a quarter of the
    // span gives x = 10 + 50 = 60. The indicator is then centred on x.
    const int x = m_padLeft + static_cast<int>((m_position - m_min) * width / (m_max - m_min));
    return QRect(x - m_indicatorWidth / 2, m_padTop, m_indicatorWidth, r.height() - m_padBottom);
}

void PlayerZoomScrollbar::paintEvent(QPaintEvent* event)
{
    // At full zoom there is nothing to scroll: the bar stays empty.
    if (!Nested() || WholeSpan())
        return;
    QScrollBar::paintEvent(event);
    QPainter painter(this);
    // Drawn after the base class, so the indicator lies over the handle.
    painter.fillRect(IndicatorRect(), QBrush(QColor(m_indicatorColor)));
}

}  // namespace Tavrin::Converter::Details
