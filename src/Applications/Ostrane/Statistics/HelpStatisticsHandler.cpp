/*
 * Turns calls from the help window into tracker events with durations and a hint count. Opening a
 * window or an area stores a clock reading, and the matching close call sends the time since then,
 * so each open must come before its close. HintChanged only counts; the number leaves with
 * AreaClosed, which then clears it for the next area.
 */
#include "src/Applications/Ostrane/Statistics/HelpStatisticsHandler.h"

#include "GuiUtil/Formats.h"

#include <chrono>

namespace Tavrin::Converter {

namespace {

const std::string EVENT_HELP_WINDOW_OPENED = "HELP_WINDOW_OPENED";
const std::string EVENT_HELP_WINDOW_CLOSED = "HELP_WINDOW_CLOSED";
const std::string EVENT_HELP_AREA_OPENED = "HELP_AREA_OPENED";
const std::string EVENT_HELP_AREA_CLOSED = "HELP_AREA_CLOSED";
const std::string KEY_BUTTON = "BUTTON";
const std::string KEY_DURATION = "DURATION";
const std::string KEY_NAME = "NAME";
const std::string KEY_HINTS_VIEWEDCOUNT = "HINTS_VIEWED_COUNT";

std::string SourceName(HelpStatisticsHandler::TutorialOpenSource source)
{
    switch (source) {
    case HelpStatisticsHandler::TutorialOpenSource::HintButton: return "HINT_BUTTON";
    case HelpStatisticsHandler::TutorialOpenSource::StartButton: return "START_BUTTON";
    }
    // Reached only for a value outside the enumerators, which gives an empty button name.
    return {};
}

}  // namespace

struct HelpStatisticsHandler::Impl {
    Tracking::GeneralTavrinTrackerPtr tracker;
    Clock clock;
    std::int64_t windowOpened = 0;
    std::int64_t areaOpened = 0;
    std::uint32_t hintsViewed = 0;
    // Being optional, it tells "no hint yet" from a hint with empty text, so an empty first hint
    // is counted too.
    std::optional<QString> lastHint;

    std::string Since(std::int64_t reading) const
    {
        // Readings are in microseconds and the division drops the rest: a difference of 65,900,000
        // counts as 65 seconds.
        const std::int64_t seconds = (clock() - reading) / 1000000;
        return Util::DurationInSecondsToString(seconds, QStringLiteral("HH:mm:ss")).toStdString();
    }
    void Send(const std::string& name, std::map<std::string, std::string> params)
    {
        if (tracker)
            tracker->SendEvent(name, std::move(params));
    }
};

HelpStatisticsHandler::HelpStatisticsHandler(const Tracking::GeneralTavrinTrackerPtr& tracker, Clock clock)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->tracker = tracker;
    // An empty std::function would throw when called, so the steady clock steps in when no clock
    // is given.
    m_impl->clock = clock ? std::move(clock) : Clock([] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    });
}

// Defined here because unique_ptr needs the complete Impl to delete it.
HelpStatisticsHandler::~HelpStatisticsHandler() = default;

void HelpStatisticsHandler::HelpWindowOpened(TutorialOpenSource source)
{
    m_impl->windowOpened = m_impl->clock();
    m_impl->Send(EVENT_HELP_WINDOW_OPENED, {{KEY_BUTTON, SourceName(source)}});
}

void HelpStatisticsHandler::HelpWindowClosed()
{
    m_impl->Send(EVENT_HELP_WINDOW_CLOSED, {{KEY_DURATION, m_impl->Since(m_impl->windowOpened)}});
}

void HelpStatisticsHandler::AreaOpened(const QString& name)
{
    m_impl->areaOpened = m_impl->clock();
    m_impl->Send(EVENT_HELP_AREA_OPENED, {{KEY_NAME, name.toStdString()}});
}

void HelpStatisticsHandler::HintChanged(const QString& hint)
{
    // Only a repeat of the latest hint is skipped: A, A, B, A counts as three.
    if (m_impl->lastHint && *m_impl->lastHint == hint)
        return;
    ++m_impl->hintsViewed;
    m_impl->lastHint = hint;
}

void HelpStatisticsHandler::AreaClosed(const QString& name)
{
    m_impl->Send(EVENT_HELP_AREA_CLOSED, {{KEY_NAME, name.toStdString()},
                                          {KEY_HINTS_VIEWEDCOUNT, std::to_string(m_impl->hintsViewed)},
                                          {KEY_DURATION, m_impl->Since(m_impl->areaOpened)}});
    // Cleared after the event is built from the count. Forgetting the last hint lets the same hint
    // count again in the next area.
    m_impl->lastHint.reset();
    m_impl->hintsViewed = 0;
}

}  // namespace Tavrin::Converter
