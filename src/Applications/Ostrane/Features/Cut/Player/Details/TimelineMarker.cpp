/*
 * Ties one time, m_ms, to a thumb on the timeline, a small button above it and, for the playback
 * marker, a time field that floats in the window under the timeline. A dragged thumb comes in
 * through OnThumbStepped and a set position through SetPosition; both update m_ms, then the field
 * and the button, and may tell the observers if the time changed. Replace does the same placing
 * from m_ms without a report, for when the zoom window or the size changes. DisconnectFromTimeline
 * takes these widgets away and leaves null pointers that the other methods check.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/TimelineMarker.h"

#include "Gui/AdvancedSliderThumb.h"
#include "Gui/CustomStepTimeEdit.h"
#include "GuiUtil/Hotkeys.h"
#include "Util/TimeConversion.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <algorithm>

namespace Tavrin::Converter::Details {

namespace {

#ifdef Q_OS_MACOS
// Qt::CTRL is the Command key on macOS, so this text names the Ctrl+Backspace hotkey there, while
// elsewhere the text names Ctrl+Delete.
const QString kDeleteMarkKeyText = QString::fromUtf8("⌘⌫");
#else
const QString kDeleteMarkKeyText = QStringLiteral("Ctrl+Delete");
#endif

// Ids start at 1 and are shared by all timelines and both marker types. The playback marker takes
// one too, so the cut ids of a timeline need not start at 1.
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
    // The name must be unique within the timeline, since removeThumb later finds the thumb by it;
    // cut marker 7 gets "Cut_7".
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
    // A click on a cut marker reports it where it is, which takes the playback marker there.
    if (!playback)
        connect(
            m_thumb, &QAbstractButton::clicked, this,
            [this] {
                // Old and new time are equal, a report that OnThumbStepped and SetPosition leave
                // out, so the click is heard although nothing moved.
                m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, m_ms * 1000, m_ms * 1000,
                                    m_type, m_id);
            },
            Qt::DirectConnection);

    if (playback) {
        // A child of the window, so that it can be shown below the timeline's own area; the marker
        // must therefore hide and delete it itself.
        m_timeEdit = new ::Tavrin::GUI::CustomStepTimeEdit(timeline->window());
        m_timeEdit->setObjectName("cutMarkerTimeEdit");
        m_timeEdit->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_timeEdit->setDisplayFormat("hh:mm:ss.zzz");
        m_timeEdit->SetSectionSteps(QDateTimeEdit::MSecSection, 10);
        m_timeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        m_timeEdit->setKeyboardTracking(false);
        connect(m_timeEdit, &QAbstractSpinBox::editingFinished, this, &TimelineMarker::OnTimeEdited, Qt::DirectConnection);
        ShowTime();
        WatchTimelinePlace();
    }

    const Control control = playback ? Control::CutHere : Control::DeleteMark;
    auto* button = new QPushButton(timeline);
    button->setObjectName(playback ? "markerCutButton" : "markerDeleteButton");
    button->setText(playback ? QString::fromUtf8("✂") : QString::fromUtf8("✕"));
    button->setFixedSize(22, 16);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    m_buttons[control] = button;
    // For a cut marker this is the sole filter on the timeline. The playback marker has installed
    // one already, and Qt does not call the same filter twice.
    timeline->installEventFilter(this);  // the language changes through it
    Retranslate();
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

// Runs from RemoveMarker and again from the destructor; the null pointers and the empty map make
// the second pass skip the timeline and the buttons. Buttons are deleted later because one of them
// may be in the middle of its click.
void TimelineMarker::DisconnectFromTimeline()
{
    if (m_timeline)
        m_timeline->removeEventFilter(this);
    if (m_timeEdit) {
        m_timeEdit->hide();
        m_timeEdit->deleteLater();
    }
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
    // With a wide window several slider values share a millisecond: over 3,600,000 ms, values 0
    // and 100 both give 0 ms, and moving between them is not reported.
    const std::int64_t old = m_ms;
    m_ms = m_timeline->TimeOfValue(value);
    ShowTime();
    PlaceButtons();
    if (old != m_ms)
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, m_ms * 1000, m_type, m_id);
}

void TimelineMarker::SetPosition(std::int64_t position)
{
    const std::int64_t old = m_ms;
    m_ms = Timeline::ToMs(position);
    // Replace blocks the thumb's signals, so this move does not come in a second time through
    // OnThumbStepped.
    Replace();
    // Cut markers report only what the user does; the playback marker reports every move.
    if (m_type == Type::Playback && old != m_ms)
        m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnPositionChanged, old * 1000, m_ms * 1000, m_type, m_id);
}

void TimelineMarker::Replace()
{
    if (m_timeline && m_thumb) {
        // With the signals blocked the new value is not announced, so the thumb is placed
        // explicitly. A time outside the window puts the thumb at the edge, while m_ms keeps the
        // real time.
        const QSignalBlocker block(m_thumb);
        m_thumb->setValue(m_timeline->ValueOfTime(m_ms));
        m_timeline->placeThumb(m_thumb);
    }
    ShowTime();
    PlaceButtons();
}

void TimelineMarker::SetTimeFormat(const QString& format)
{
    m_format = format;
    ShowTime();
}

void TimelineMarker::ShowTime()
{
    if (!m_timeEdit || m_ms < 0)
        return;
    const QSignalBlocker block(m_timeEdit);
    // The maximum is set first, because the field would clamp the new time to an older, smaller
    // one.
    if (m_timeline)
        m_timeEdit->setMaximumTime(::Tavrin::Util::AvTimeToQTime(m_timeline->GetMaxTime()));
    m_timeEdit->setTime(::Tavrin::Util::AvTimeToQTime(m_ms * 1000));
    m_timeEdit->adjustSize();
}

void TimelineMarker::PlaceTimeEdit()
{
    if (!m_timeEdit || !m_timeline || !m_thumb)
        return;
    QWidget* window = m_timeEdit->parentWidget();
    // The field is a child of the window and would stay on screen when the timeline is hidden.
    if (!m_visible || !m_timeline->isVisible() || !window) {
        m_timeEdit->hide();
        return;
    }
    const QPoint thumb = m_thumb->mapTo(window, QPoint(0, 0));
    const QPoint origin = m_timeline->mapTo(window, QPoint(0, 0));
    const int margin = m_timeline->pixelMargin();
    const int w = m_timeEdit->width();
    // Centres the field under the thumb within the timeline. With the origin at 100, a width of
    // 800 and a field of 90, the right limit is 808, so a thumb centred at 890 gives 808 and not
    // 845. If the limits cross, the left one wins.
    const int x = std::max(origin.x() + margin - 8,
                           std::min(origin.x() + m_timeline->width() - w - 2, thumb.x() + m_thumb->width() / 2 - w / 2));
    m_timeEdit->move(x, origin.y() + m_timeline->height() + 2);
    m_timeEdit->show();
    m_timeEdit->raise();
}

void TimelineMarker::OnTimeEdited()
{
    if (!m_timeEdit)
        return;
    std::int64_t time = ::Tavrin::Util::QTimeToAvTime(m_timeEdit->time());
    if (m_timeline && time > m_timeline->GetMaxTime()) {
        time = m_timeline->GetMaxTime();
        const QSignalBlocker block(m_timeEdit);
        m_timeEdit->setTime(::Tavrin::Util::AvTimeToQTime(time));
    }
    m_observers.Execute(&Adapters::ITimelineMarkerEventObserver::OnTimeEditingFinished, time);
}

void TimelineMarker::Retranslate()
{
    if (auto* b = Button(Control::CutHere))
        b->setToolTip(QStringLiteral("%1 (%2)").arg(
            QCoreApplication::translate("TrimWindow", "Cut here", "тултип на маленьких ножницах"), QStringLiteral("C")));
    if (auto* b = Button(Control::DeleteMark))
        b->setToolTip(QStringLiteral("%1 (%2)").arg(
            QCoreApplication::translate("TrimWindow", "Delete mark", "тултип на крестике"), kDeleteMarkKeyText));
}

// The walk stops before the window itself, as the field's place is relative to it.
void TimelineMarker::WatchTimelinePlace()
{
    // The field floats in the window under the timeline, so a move of any frame around the
    // timeline moves it too; the frames around it change when it is laid out anew.
    for (QWidget* w = m_timeline; w && !w->isWindow(); w = w->parentWidget())
        w->installEventFilter(this);
}

bool TimelineMarker::eventFilter(QObject* watched, QEvent* event)
{
    // A new parent brings new frames around the timeline, which need the filter too.
    if (watched == m_timeline && event->type() == QEvent::ParentChange)
        WatchTimelinePlace();
    if (watched == m_timeline && event->type() == QEvent::LanguageChange)
        Retranslate();
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched == m_timeline || event->type() == QEvent::Move || event->type() == QEvent::Resize)
            PlaceTimeEdit();
        break;
    default:
        break;
    }
    // The events are only observed; false lets them go on to their receivers.
    return false;
}

void TimelineMarker::PlaceButtons()
{
    if (!m_thumb)
        return;
    PlaceTimeEdit();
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
        // Visibility is remembered and takes effect together with the marker's own; enabling goes
        // straight to the button and is dropped if the marker lacks it.
        m_buttonVisible[control] = on;
        PlaceButtons();
    } else if (b) {
        b->setEnabled(on);
    }
}

bool TimelineMarker::IsDragged() const { return m_thumb && m_thumb->isDragged(); }

}  // namespace Tavrin::Converter::Details
