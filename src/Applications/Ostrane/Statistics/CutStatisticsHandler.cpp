/*
 * Gathers what the user does during a cut editing session and reports it as one event when the
 * session ends. The On... methods only update counters and marks in Impl; CutSessionEnd merges
 * them with the common editor and player parameters, sends the result and clears everything for
 * the next session. CutSessionStart must come first, because it takes the start time and the
 * file's duration. The tracker and the full-screen mark are shared by all handlers in the process.
 */
#include "src/Applications/Ostrane/Statistics/CutStatisticsHandler.h"

#include "App/Tracking/IDataFiller.h"
#include "src/Applications/Ostrane/Statistics/Editor/EditorCommonStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace Tavrin::Converter::Adapters {

namespace {

const std::string TRIM_CLOSED_EVENT = "TRIM_CLOSED";
const std::string BOOL_TRUE = "YES";
const std::string BOOL_FALSE = "NO";

// One slot for the process: AddTracker replaces the tracker held before, and with a null one
// CutSessionEnd sends nothing.
Tracking::GeneralTavrinTrackerPtr& SharedTracker()
{
    static Tracking::GeneralTavrinTrackerPtr tracker;
    return tracker;
}

// Records that full screen was entered at some point. Leaving it does not reset the mark; only
// Impl::Clear does.
bool& FullScreenMark()
{
    static bool mark = false;
    return mark;
}

const std::string& YesNo(bool value) { return value ? BOOL_TRUE : BOOL_FALSE; }

// Adds its entries where the event has none of its own.
class CutStatisticsFiller : public Tracking::IDataFiller {
public:
    void appendParams(std::map<std::string, std::string>& params) override
    {
        for (const auto& entry : values)
            params.insert(entry);
    }
    std::map<std::string, std::string> values;
};

}  // namespace

struct StatisticsHandler::Impl {
    Sources sources;
    std::shared_ptr<CutStatisticsFiller> filler = std::make_shared<CutStatisticsFiller>();
    // Clock reading in µs, taken by CutSessionStart; Clear does not reset it.
    std::int64_t start = 0;
    std::uint64_t panelMarkers = 0, cuts = 0, drags = 0, erased = 0, timelineMarkers = 0, panelDeletions = 0,
                  restores = 0, saved = 0, resets = 0;
    bool timeEntered = false;
    bool scaleChanged = false;
    std::vector<Interval> erasedIntervals;
    std::size_t fragments = 0;

    // Decides whether the session is worth an event. The cuts and panelDeletions counters serve
    // only this test and are not reported, while full screen and the fragment count alone do not
    // cause an event.
    bool AnythingHappened() const
    {
        return panelMarkers || timelineMarkers || cuts || drags || erased || timeEntered || panelDeletions || restores ||
               saved || resets || scaleChanged;
    }
    void Clear()
    {
        filler->values.clear();
        panelMarkers = cuts = drags = erased = timelineMarkers = panelDeletions = restores = saved = resets = 0;
        erasedIntervals.clear();
        fragments = 0;
        timeEntered = scaleChanged = false;
        // The mark is process-wide, so this resets it for other handlers too.
        FullScreenMark() = false;
    }
};

StatisticsHandler::StatisticsHandler(Sources sources) : m_impl(std::make_unique<Impl>())
{
    m_impl->sources = std::move(sources);
    // The default is a steady clock, so a change of the system time cannot distort a session's
    // length. A clock supplied by the caller must count µs as well, since the length is divided by
    // 1000000.
    if (!m_impl->sources.clock)
        m_impl->sources.clock = [] {
            return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        };
}

StatisticsHandler::~StatisticsHandler() = default;

void StatisticsHandler::AddTracker(const Tracking::GeneralTavrinTrackerPtr& tracker) { SharedTracker() = tracker; }

void StatisticsHandler::FullScreenChanged(bool fullScreen)
{
    if (fullScreen)
        FullScreenMark() = true;
}

void StatisticsHandler::CutSessionStart()
{
    m_impl->start = m_impl->sources.clock();
    auto& player = PlayerStatisticsHandler::GetInstance();
    // The player's own statistics stay off while the editor is open; CutSessionEnd turns them on
    // again and restores the Player mode.
    player.SetSendStatistics(false);
    player.SetPlayerMode(PlayerStatisticsHandler::Editor);
    const std::int64_t duration = m_impl->sources.destinationDuration ? m_impl->sources.destinationDuration() : 0;
    // Whole seconds, cut off: 90500000 µs is reported as "90". Without a duration source it is
    // "0".
    m_impl->filler->values["FILE_DURATION"] = std::to_string(duration / 1000000);
}

void StatisticsHandler::CutSessionEnd()
{
    auto& player = PlayerStatisticsHandler::GetInstance();
    auto& common = EditorCommonStatisticsHandler::GetInstance();
    player.SetSendStatistics(true);
    player.SetPlayerMode(PlayerStatisticsHandler::Player);
    const std::int64_t length = m_impl->sources.clock() - m_impl->start;
    std::map<std::string, std::string>& values = m_impl->filler->values;
    // The order of merging sets the precedence. Common editor values overwrite what is there,
    // player values only fill missing keys, and the session's own values below overwrite both.
    for (const auto& [key, value] : common.GetParameters())
        values[key] = value;
    for (const auto& entry : player.GetParameters())
        values.insert(entry);
    values["SESSION_DURATION"] = std::to_string(length / 1000000);
    values["MARKER_FROM_PANEL_ADDED"] = std::to_string(m_impl->panelMarkers);
    values["MARKER_FROM_TIMELINE_ADDED"] = std::to_string(m_impl->timelineMarkers);
    values["MARKER_DELETED"] = std::to_string(m_impl->erased);
    values["MARKER_POSITION_CHANGED"] = std::to_string(m_impl->drags);
    values["SPINBOX_TIME_ENTERED"] = YesNo(m_impl->timeEntered);
    // Taken from the last list given to OnIntervalsErased, not from the count of panel deletions.
    values["FRAGMENTS_DELETED"] = std::to_string(m_impl->erasedIntervals.size());
    values["FRAGMENTS_RESTORED"] = std::to_string(m_impl->restores);
    values["FRAGMENTS_COUNT"] = std::to_string(m_impl->fragments);
    // At most 50 fragments are listed one by one: with 60 erased, FRAGMENTS_DELETED says 60 but
    // the numbered entries end at 50.
    const std::size_t reported = std::min<std::size_t>(m_impl->erasedIntervals.size(), 50);
    for (std::size_t n = 1; n <= reported; ++n) {
        const Interval& interval = m_impl->erasedIntervals[n - 1];
        // Numbering starts at 1 and times are whole seconds, so a first interval of 1500000 to
        // 4000000 µs gives "1" and "4".
        values["DELETED_FRAGMENT_START_" + std::to_string(n)] = std::to_string(interval.first / 1000000);
        values["DELETED_FRAGMENT_END_" + std::to_string(n)] = std::to_string(interval.second / 1000000);
    }
    values["FRAGMENTS_SAVED"] = std::to_string(m_impl->saved);
    const int mode = m_impl->sources.intervalsSaveMode ? m_impl->sources.intervalsSaveMode() : 0;
    // Without a mode source the mode is 0, hence ONE_FILE; any other value is reported as
    // SEPARATE_FILES.
    values["SAVING_OPTION"] = mode == 0 ? "ONE_FILE" : "SEPARATE_FILES";
    values["FULL_SCREEN"] = YesNo(FullScreenMark());
    values["RESET_CLICKED"] = std::to_string(m_impl->resets);
    values["SCALE_CHANGED"] = YesNo(m_impl->scaleChanged);
    const Tracking::GeneralTavrinTrackerPtr tracker = SharedTracker();
    if (tracker && m_impl->AnythingHappened()) {
        // Only this session's filler: an earlier one would keep its values first.
        tracker->ClearEvent(TRIM_CLOSED_EVENT);
        // A copy of its own, because Clear below empties the session's filler while the tracker
        // may still hold the registered one.
        auto snapshot = std::make_shared<CutStatisticsFiller>();
        snapshot->values = values;
        tracker->RegisterFiller(TRIM_CLOSED_EVENT, snapshot);
        tracker->SendEvent(TRIM_CLOSED_EVENT, {});
    }
    // Done whether or not an event was sent, so an uneventful session leaves nothing behind. It
    // must follow the sending, since values refers into the filler being cleared.
    m_impl->Clear();
    common.ClearStatistics();
    player.ClearStatistics();
}

void StatisticsHandler::OnAddCutMarkerFromPanel() { ++m_impl->panelMarkers; }
void StatisticsHandler::OnCutRequested() { ++m_impl->cuts; }
void StatisticsHandler::OnDragCutMarkerFinished() { ++m_impl->drags; }
void StatisticsHandler::OnCutMarkerErased() { ++m_impl->erased; }
void StatisticsHandler::OnAddCutMarkerFromTimeline() { ++m_impl->timelineMarkers; }
void StatisticsHandler::OnTimeEditingFinished() { m_impl->timeEntered = true; }
void StatisticsHandler::OnDeleteInterval() { ++m_impl->panelDeletions; }
void StatisticsHandler::OnRestoreInterval() { ++m_impl->restores; }
// Replaces the earlier list instead of adding to it, so the report shows the state given last; the
// fragment count below works the same way.
void StatisticsHandler::OnIntervalsErased(const std::vector<Interval>& intervals) { m_impl->erasedIntervals = intervals; }
void StatisticsHandler::OnCutIntervalsChanged(std::size_t fragments) { m_impl->fragments = fragments; }
void StatisticsHandler::OnIntervalSaved() { ++m_impl->saved; }
void StatisticsHandler::OnReset() { ++m_impl->resets; }
void StatisticsHandler::OnZoomChanged() { m_impl->scaleChanged = true; }

}  // namespace Tavrin::Converter::Adapters
