#include "src/Applications/Ostrane/Features/Cut/Player/Details/TimelineMarker.h"

#include "Gui/AdvancedSliderThumb.h"
#include "GuiUtil/Hotkeys.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include <QCoreApplication>
#include <QPushButton>

namespace Tavrin::Converter::Details {

namespace {

std::uint16_t GenerateID()
{
    static std::uint16_t counter = 0;
    return ++counter;
}

}  // namespace

TimelineMarker::TimelineMarker(Type type, std::int64_t position, Timeline* timeline)
    : m_type(type), m_id(GenerateID()), m_ms(Timeline::ToMs(position)), m_timeline(timeline)
{
    const bool playback = type == Type::Playback;
    m_thumb = timeline->addThumb(playback ? QString("default") : QString("Cut_%1").arg(m_id));
    m_thumb->setStyleTag(playback ? "default" : "CutMarker");
    m_thumb->setObjectName(playback ? QString("thumb_playback") : QString("thumb_%1").arg(m_id));
    {
        const QSignalBlocker block(m_thumb);
        m_thumb->setValue(timeline->ValueOfTime(m_ms));
    }
    connect(m_thumb, &::Tavrin::Gui::AdvancedSliderThumb::stepped, this, &TimelineMarker::OnThumbStepped);
    connect(m_thumb, &::Tavrin::Gui::AdvancedSliderThumb::dragStarted, this, [this] {
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnDragStarted, m_type, m_id);
    });
    connect(m_thumb, &::Tavrin::Gui::AdvancedSliderThumb::dragFinished, this, [this] {
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnDragFinished, m_type, m_id);
    });

    const Control control = playback ? Control::CutHere : Control::DeleteMark;
    auto* button = new QPushButton(timeline);
    button->setObjectName(playback ? "markerCutButton" : "markerDeleteButton");
    button->setText(playback ? QString::fromUtf8("✂") : QString::fromUtf8("✕"));
    button->setFixedSize(22, 16);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(playback ? QCoreApplication::translate("TrimWindow", "Cut here")
                                : QCoreApplication::translate("TrimWindow", "Delete mark") + " (Ctrl+Delete)");
    button->hide();
    m_buttons[control] = button;
    if (playback)
        connect(button, &QPushButton::clicked, this,
                [this] { m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnAddCutMarker); });
    else {
        connect(button, &QPushButton::clicked, this,
                [this] { m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnEraseCutMarker, m_id); });
        Hotkeys::SetButtonHotkey(button, {QKeySequence(Qt::CTRL | Qt::Key_Delete), "Ctrl+Delete", "DeleteMark"},
                                 {QKeySequence(Qt::CTRL | Qt::Key_Backspace), "Ctrl+Backspace", "DeleteMark"});
    }
    PlaceButtons();
}

TimelineMarker::~TimelineMarker() { DisconnectFromTimeline(); }

void TimelineMarker::DisconnectFromTimeline()
{
    for (auto& [c, b] : m_buttons)
        if (b)
            b->deleteLater();
    m_buttons.clear();
    if (m_timeline && m_thumb)
        m_timeline->removeThumb(m_thumb->name());
    m_thumb = nullptr;
    m_timeline = nullptr;
}

QPushButton* TimelineMarker::Button(Control control) const
{
    auto it = m_buttons.find(control);
    return it == m_buttons.end() ? nullptr : it->second.data();
}

void TimelineMarker::OnThumbStepped(int value)
{
    if (!m_timeline)
        return;
    const std::int64_t old = m_ms;
    m_ms = m_timeline->TimeOfValue(value);
    PlaceButtons();
    if (old != m_ms)
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, m_ms * 1000, m_type, m_id);
}

void TimelineMarker::SetPosition(std::int64_t position)
{
    const std::int64_t old = m_ms;
    m_ms = Timeline::ToMs(position);
    Replace();
    // Cut markers report only what the user does; the playback marker reports every move.
    if (m_type == Type::Playback && old != m_ms)
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, m_ms * 1000, m_type, m_id);
}

void TimelineMarker::Replace()
{
    if (m_timeline && m_thumb) {
        const QSignalBlocker block(m_thumb);
        m_thumb->setValue(m_timeline->ValueOfTime(m_ms));
        m_timeline->placeThumb(m_thumb);
    }
    PlaceButtons();
}

void TimelineMarker::PlaceButtons()
{
    if (!m_thumb)
        return;
    for (auto& [c, b] : m_buttons) {
        if (!b)
            continue;
        const QPoint at = m_thumb->geometry().center();
        b->move(at.x() - b->width() / 2, 0);
        b->setVisible(m_visible && m_buttonVisible[c]);
        b->raise();
    }
}

void TimelineMarker::SetVisible(bool visible)
{
    m_visible = visible;
    if (m_thumb)
        m_thumb->setVisible(visible);
    PlaceButtons();
}

void TimelineMarker::SetReadOnly(bool readOnly)
{
    if (m_thumb)
        m_thumb->setEnabled(!readOnly);
}

void TimelineMarker::SetControlState(Control control, State state, bool on)
{
    auto* b = Button(control);
    if (state == State::Visible) {
        m_buttonVisible[control] = on;
        PlaceButtons();
    } else if (b) {
        b->setEnabled(on);
    }
}

bool TimelineMarker::IsDragged() const { return m_thumb && m_thumb->isDragged(); }

}  // namespace Tavrin::Converter::Details
