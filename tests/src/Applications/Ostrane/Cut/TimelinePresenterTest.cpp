// The timeline and zoom presenters over a timeline of fake markers.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/TimelinePresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ZoomPresenter.h"

#include "TimelineFakes.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::Entities::CutInterval;
using State = Converter::Entities::IPlayer::State;
// Times in these tests are in microseconds and S is one second, so 30 * S is 30000000 and the hour
// bound 3600000000LL further down equals 3600 * S.
constexpr std::int64_t S = 1000000;

// Keeps what the presenter tells its observer. Each interval report is appended, so comparing the
// list's size before and after an action shows whether that action reported anything; a cut
// request overwrites the previous one, so only the latest can be read.
struct Recorder : ITimelinePresenterEventObserver {
    void OnCutIntervalsChanged(const std::vector<PresenterCutInterval>& l) override { reports.push_back(l); }
    void OnCutRequested(const std::vector<PresenterCutInterval>& d) override { deleted = d; }
    void OnDragCutMarkerStarted() override { ++dragStarts; }
    void OnDragCutMarkerFinished() override { ++dragEnds; }
    void OnCutMarkerRemoved() override { ++removed; }
    void OnStopPlay() override { ++stops; }
    std::vector<std::vector<PresenterCutInterval>> reports;
    std::vector<PresenterCutInterval> deleted;
    int dragStarts = 0, dragEnds = 0, removed = 0, stops = 0;
};

// Both presenters run over one shared set of fakes. A test acts through a fake (a scissors click,
// a marker drag, an observer call) or a presenter setter, and reads the outcome from the markers,
// the presenter's intervals or the recorder.
class TimelinePresenterTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The zoom presenter comes first because the timeline presenter is constructed with it;
        // both get the same timeline and controls.
        m_zoom = std::make_shared<ZoomPresenter>(m_timeline, m_controls, m_levels, m_scroll, m_scale, nullptr);
        m_presenter = std::make_unique<TimelinePresenter>(m_zoom, m_timeline, m_controls);
        // The recorder listens before the bounds and limits are set, so its counters need not
        // start a test at zero; where that matters a test takes the count first and compares with
        // it.
        m_presenter->RegisterEventHandler(&m_recorder);
        m_presenter->SetTimeBounds(0, 30 * S);
        m_presenter->SetMinCutInterval(4200);
        // The longest deletion is the whole range less the shortest one: 30000000 - 4200 =
        // 29995800.
        m_presenter->SetMaxCutInterval(30 * S - 4200);
    }
    // The recorder is declared after the presenter and so is destroyed before it; unregistering
    // here keeps the presenter from holding a pointer to a dead observer.
    void TearDown() override { m_presenter->UnregisterEventHandler(&m_recorder); }

    // The timeline's kept/deleted pattern as text, e.g. "K0-10 D10-30".
    std::string Pattern() const
    {
        std::string out;
        // Ends are cut to whole seconds by integer division, so a shift of less than a second may
        // not show: 10900000 prints as 10. Tests that need the exact place compare marker
        // positions instead.
        for (const auto& f : m_presenter->GetCutIntervals())
            out += (out.empty() ? "" : " ") + std::string(f.interval.deleted ? "D" : "K")
                + std::to_string(f.interval.start / S) + "-" + std::to_string(f.interval.end / S);
        return out;
    }
    // Each entry reads, after its leading number, start, end and deleted flag: {2, 10 * S, 20 * S,
    // true} shows up in Pattern() as D10-20.
    void SetList(const std::vector<CutInterval>& list)
    {
        std::vector<PresenterCutInterval> shown;
        for (const auto& c : list)
            shown.emplace_back(false, c);
        m_presenter->SetCutIntervals(shown);
    }
    // The scissors click carries no position: the cut lands where the playback marker stands, so
    // the marker has to be moved first.
    void CutAt(std::int64_t t)
    {
        m_presenter->SetPlaybackMarkerPosition(t);
        m_controls->ClickScissors();
    }
    std::vector<std::int64_t> CutPositions() const
    {
        std::vector<std::int64_t> out;
        for (auto* m : m_timeline->CutMarkers())
            out.push_back(m->GetPosition());
        // Sorted so that comparisons do not depend on the order in which the timeline lists its
        // markers.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::shared_ptr<FakeTimeline> m_timeline = std::make_shared<FakeTimeline>();
    std::shared_ptr<FakeCutControls> m_controls = std::make_shared<FakeCutControls>();
    std::shared_ptr<FakeLevelControl> m_levels = std::make_shared<FakeLevelControl>();
    std::shared_ptr<FakeScrollbar> m_scroll = std::make_shared<FakeScrollbar>();
    std::shared_ptr<FakeTimeScale> m_scale = std::make_shared<FakeTimeScale>();
    std::shared_ptr<ZoomPresenter> m_zoom;
    std::unique_ptr<TimelinePresenter> m_presenter;
    Recorder m_recorder;
};

TEST_F(TimelinePresenterTest, AListMakesAMarkerAtEveryInnerEnd)
{
    // Three fragments have two inner ends, 10 s and 20 s. The outer ends, 0 and 30 s, are the
    // bounds and get no marker.
    SetList({{1, 0, 10 * S, false}, {2, 10 * S, 20 * S, true}, {3, 20 * S, 30 * S, false}});
    EXPECT_EQ(CutPositions(), (std::vector<std::int64_t>{10 * S, 20 * S}));
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    EXPECT_EQ(m_presenter->GetDeletedDuration(), 10 * S);
}

TEST_F(TimelinePresenterTest, ScissorsAndTrashCutAndDeleteTheSelectedFragment)
{
    CutAt(10 * S);
    CutAt(20 * S);
    EXPECT_EQ(Pattern(), "K0-10 K10-20 K20-30");
    // Trash works on the fragment under the playback marker, so 15 s selects the middle one, 10 to
    // 20 s.
    m_presenter->SetPlaybackMarkerPosition(15 * S);
    EXPECT_TRUE(m_controls->IsControlEnabled(IPlayerCutControls::Control::Cut));
    m_controls->ClickTrash();
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    ASSERT_EQ(m_recorder.deleted.size(), 1u);
    EXPECT_EQ(m_recorder.deleted[0].interval.start, 10 * S);
    EXPECT_FALSE(m_controls->IsControlEnabled(IPlayerCutControls::Control::Cut)) << "the fragment here is deleted";
}

TEST_F(TimelinePresenterTest, AMarkerInsideADeletedFragmentSplitsItIntoTwoDeletedHalves)
{
    SetList({{1, 0, 10 * S, false}, {2, 10 * S, 30 * S, true}});
    // Both halves inherit the deleted flag, which leaves the deleted total as it was: 10 s + 10 s
    // = 20 s.
    CutAt(20 * S);
    EXPECT_EQ(Pattern(), "K0-10 D10-20 D20-30");
    EXPECT_EQ(m_presenter->GetDeletedDuration(), 20 * S);
}

TEST_F(TimelinePresenterTest, DraggingPastOtherMarkersCollapsesThem)
{
    SetList({{1, 0, 5 * S, false}, {2, 5 * S, 10 * S, false}, {3, 10 * S, 15 * S, false}, {4, 15 * S, 30 * S, false}});
    const int removedBefore = m_recorder.removed;
    auto markers = m_timeline->CutMarkers();
    // The marker at 5 s is looked up by position among the first two entries, as the list's order
    // is not relied on.
    FakeMarker* first = markers[0]->GetPosition() == 5 * S ? markers[0] : markers[1];
    // The way from 5 s to 20 s passes the markers at 10 s and 15 s. Both vanish, and of four
    // fragments two remain, 0-20 and 20-30.
    first->Drag(20 * S);
    EXPECT_EQ(CutPositions(), (std::vector<std::int64_t>{20 * S}));
    EXPECT_EQ(Pattern(), "K0-20 K20-30");
    EXPECT_EQ(m_recorder.removed, removedBefore) << "collapsed markers are not reported as removed";
    EXPECT_EQ(m_recorder.dragStarts, 1);
    EXPECT_EQ(m_recorder.dragEnds, 1);
}

TEST_F(TimelinePresenterTest, ADeletedFragmentCannotGrowPastTheMaximum)
{
    // With a limit of 12 s, the 10 s deletion may grow by 2 s at most.
    m_presenter->SetMaxCutInterval(12 * S);
    SetList({{1, 0, 10 * S, false}, {2, 10 * S, 20 * S, true}, {3, 20 * S, 30 * S, false}});
    FakeMarker* right = m_timeline->CutMarkers()[1]->GetPosition() == 20 * S ? m_timeline->CutMarkers()[1]
                                                                              : m_timeline->CutMarkers()[0];
    right->Drag(23 * S);  // 3 s more of a 10 s deletion would reach 13 s
    // A refused drag returns the marker to where it began, 20 s; it is not clamped to 22 s, the
    // furthest place the limit would allow.
    EXPECT_EQ(right->GetPosition(), 20 * S) << "put back";
    EXPECT_EQ(Pattern(), "K0-10 D10-20 K20-30");
    // 11 s is within the limit, so this drag is taken, which also shows that the refusal left the
    // marker usable.
    right->Drag(21 * S);
    EXPECT_EQ(Pattern(), "K0-10 D10-21 K21-30");
}

TEST_F(TimelinePresenterTest, AShortDeletedFragmentSnapsToTheMinimum)
{
    m_presenter->SetMinCutInterval(2 * S);
    SetList({{1, 0, 10 * S, false}, {2, 10 * S, 12 * S, true}, {3, 12 * S, 30 * S, false}});
    FakeMarker* left = m_timeline->CutMarkers()[0]->GetPosition() == 10 * S ? m_timeline->CutMarkers()[0]
                                                                             : m_timeline->CutMarkers()[1];
    // The fragment is already at the 2 s minimum, and a left end at 11 s would leave it 1 s. The
    // marker is set to the right end less the minimum: 12 s - 2 s = 10 s.
    left->Drag(11 * S);
    EXPECT_EQ(left->GetPosition(), 10 * S) << "the fragment stays the minimum long";
    EXPECT_EQ(Pattern(), "K0-10 D10-12 K12-30");
}

TEST_F(TimelinePresenterTest, WithOneKeptFragmentNothingMoreCanBeErased)
{
    // The only kept fragment is 10 to 30 s, and the playback marker is put inside it; deleting it
    // would leave nothing of the clip.
    SetList({{1, 0, 10 * S, true}, {2, 10 * S, 30 * S, false}});
    m_presenter->SetPlaybackMarkerPosition(15 * S);
    EXPECT_FALSE(m_presenter->CanEraseInterval());
    EXPECT_FALSE(m_controls->IsControlEnabled(IPlayerCutControls::Control::Cut));
}

// One playback case: the marker is put at from and has to end at expected. The stops flag also
// picks the list in which the deletion runs to the end of the clip.
struct SkipRow {
    const char* name;
    State state;
    std::int64_t from, expected;
    bool stops;
};

class DeletedSkipTest : public TimelinePresenterTest, public testing::WithParamInterface<SkipRow> {};

TEST_P(DeletedSkipTest, PlaybackSkipsDeletedFragmentsOnlyWhilePlaying)
{
    const bool tail = GetParam().stops;
    if (tail)
        SetList({{1, 0, 10 * S, false}, {2, 10 * S, 30 * S, true}});
    else
        SetList({{1, 0, 10 * S, false}, {2, 10 * S, 20 * S, true}, {3, 20 * S, 30 * S, false}});
    // The state is set before the marker moves, because the same move is skipped over or left
    // alone depending on it.
    m_presenter->SetPlaybackState(GetParam().state);
    m_timeline->Playback()->SetPosition(GetParam().from);
    EXPECT_EQ(m_timeline->Playback()->GetPosition(), GetParam().expected);
    EXPECT_EQ(m_recorder.stops, GetParam().stops ? 1 : 0);
}

// 10 * S - 40000 is 9960000, 40 ms ahead of the deletion. While playing, that is near enough to
// jump to its end at 20 s, whereas 9 s is not. With nothing kept after the deletion, the marker
// goes to 0 and one stop is reported.
INSTANTIATE_TEST_SUITE_P(Rows, DeletedSkipTest,
                         testing::Values(SkipRow{"PlayingJumps", State::Playing, 10 * S - 40000, 20 * S, false},
                                         SkipRow{"PlayingFarAwayStays", State::Playing, 9 * S, 9 * S, false},
                                         SkipRow{"PausedStays", State::Paused, 10 * S - 40000, 10 * S - 40000, false},
                                         SkipRow{"NothingAfterStops", State::Playing, 10 * S - 40000, 0, true}),
                         [](const auto& r) { return std::string(r.param.name); });

TEST_F(TimelinePresenterTest, HoursInTheTimeFormatFromOneHourOn)
{
    // Exactly one hour already shows hours; one microsecond less does not.
    m_presenter->SetTimeBounds(0, 3600000000LL);
    EXPECT_EQ(m_timeline->Playback()->format, "hh:mm:ss.zzz");
    m_presenter->SetTimeBounds(0, 3600000000LL - 1);
    EXPECT_EQ(m_timeline->Playback()->format, "mm:ss.zzz");
}

TEST_F(TimelinePresenterTest, ARepeatedPositionIsIgnored)
{
    CutAt(10 * S);
    const auto reports = m_recorder.reports.size();
    m_presenter->SetPlaybackMarkerPosition(5 * S);
    const auto afterMove = m_recorder.reports.size();
    // A real move does report, which gives meaning to the unchanged count after the repeated one.
    EXPECT_GT(afterMove, reports);
    // The marker's event is sent by hand with 5 s as both positions, the place where the marker
    // already stands.
    m_timeline->Playback()->observers.Execute(&ITimelineMarkerEventObserver::OnPositionChanged, std::int64_t{5 * S},
                                              std::int64_t{5 * S}, ITimelineMarker::Type::Playback, std::uint16_t{1});
    EXPECT_EQ(m_recorder.reports.size(), afterMove);
}

// --- zoom --------------------------------------------------------------------------------

struct LevelRow {
    const char* name;
    std::int64_t duration;
    int levels;
};

class ZoomLevelsTest : public testing::TestWithParam<LevelRow> {};

TEST_P(ZoomLevelsTest, LevelsFollowTheDuration)
{
    EXPECT_EQ(ZoomPresenter::LevelCount(GetParam().duration), GetParam().levels);
}

// The rows pin the edges: exactly 2 s has a single level, one microsecond more has three, and from
// 10000 s on the count stays at 25.
INSTANTIATE_TEST_SUITE_P(Rows, ZoomLevelsTest,
                         testing::Values(LevelRow{"TwoSeconds", 2 * S, 1}, LevelRow{"JustOverTwo", 2 * S + 1, 3},
                                         LevelRow{"Five", 5 * S, 4}, LevelRow{"Ten", 10 * S, 6},
                                         LevelRow{"Minute", 60 * S, 11}, LevelRow{"Hour", 3600 * S, 22},
                                         LevelRow{"TwoHours", 7200 * S, 24}, LevelRow{"TenThousand", 10000 * S, 25},
                                         LevelRow{"Longer", 100000 * S, 25}),
                         [](const auto& r) { return std::string(r.param.name); });

// The timeline fixture is reused because the tests hand the bounds to the zoom presenter through
// the timeline presenter's SetTimeBounds.
class ZoomPresenterTest : public TimelinePresenterTest {};

TEST_F(ZoomPresenterTest, WindowLengthsOfAMinute)
{
    m_presenter->SetTimeBounds(0, 60 * S);
    ASSERT_EQ(m_levels->levels, 11);
    // Each step but the last multiplies the window by about 0.734 (60000000 to 44042047); the last
    // goes straight to 2 s, where the same factor would give about 2.72 s. Eleven levels take ten
    // zoom-ins.
    const std::vector<std::int64_t> lengths{60000000, 44042047, 32328365, 23730123, 17418720, 12785935,
                                            9385312,  6889139,  5056863,  3711910,  2000000};
    EXPECT_EQ(m_zoom->GetZoomEnd() - m_zoom->GetZoomStart(), lengths[0]);
    for (std::size_t level = 1; level < lengths.size(); ++level) {
        m_levels->observers.Execute(&IZoomLevelControlObserver::OnZoomIn);
        EXPECT_NEAR(m_zoom->GetZoomEnd() - m_zoom->GetZoomStart(), lengths[level], 1) << level;
    }
    EXPECT_FALSE(m_levels->enabled[IZoomLevelControl::Control::ZoomIn]);
    EXPECT_EQ(m_scale->format, "mm:ss.zzz");
}

TEST_F(ZoomPresenterTest, ResetLeavesOnlyZoomingIn)
{
    m_presenter->SetTimeBounds(0, 60 * S);
    for (int i = 0; i < 5; ++i)
        m_levels->observers.Execute(&IZoomLevelControlObserver::OnZoomIn);
    // Five of the ten steps have been taken, so the reset has to come back from the middle of the
    // range to the full 60 s.
    m_zoom->ResetZoom();
    EXPECT_FALSE(m_levels->enabled[IZoomLevelControl::Control::ZoomOut]);
    EXPECT_TRUE(m_levels->enabled[IZoomLevelControl::Control::ZoomIn]);
    EXPECT_EQ(m_zoom->GetZoomEnd(), 60 * S);
    EXPECT_EQ(m_scale->format, "mm:ss.zzz");
}

TEST_F(ZoomPresenterTest, TheWindowFollowsAndStaysInsideTheBounds)
{
    m_presenter->SetTimeBounds(0, 120 * S);
    // The scale's format goes with the window shown: the full 120 s has no milliseconds, while the
    // 60 s window in the reset test has them.
    EXPECT_EQ(m_scale->format, "mm:ss");
    m_zoom->SetPlaybackMarkerPosition(0);
    for (int i = 0; i < 3; ++i)
        m_levels->observers.Execute(&IZoomLevelControlObserver::OnZoomIn);
    // The length is kept to show that the moves below shift the window without resizing it.
    const std::int64_t length = m_zoom->GetZoomEnd() - m_zoom->GetZoomStart();
    EXPECT_EQ(m_zoom->GetZoomStart(), 0) << "anchored at the marker at the start";
    m_zoom->SetPlaybackMarkerPosition(100 * S);
    EXPECT_EQ(m_zoom->GetZoomEnd(), 100 * S) << "ends at the marker";
    // The requested window would end past the 120 s bound. It is shifted back as a whole, so its
    // end lands on 120 s and its length stays.
    m_timeline->windowObservers.Execute(&IZoomWindowControlObserver::OnZoomWindowChanged, std::int64_t{110 * S},
                                        std::int64_t{110 * S + length});
    EXPECT_EQ(m_zoom->GetZoomEnd(), 120 * S) << "pushed back";
    EXPECT_EQ(m_zoom->GetZoomEnd() - m_zoom->GetZoomStart(), length);
    EXPECT_EQ(m_recorder.stops, 1) << "moving the window stops playback";
}

TEST_F(ZoomPresenterTest, AnEmptyWindowNeverDivides)
{
    // Equal bounds give a window of no length; zooming in and a mouse move over it must both cope
    // with that zero, and the start stays at 0.
    m_presenter->SetTimeBounds(0, 0);
    m_levels->observers.Execute(&IZoomLevelControlObserver::OnZoomIn);
    m_timeline->timelineObservers.Execute(&ITimelineObserver::OnMousePositionChanged, 1.05, true);
    EXPECT_EQ(m_zoom->GetZoomStart(), 0);
}

}  // namespace
}  // namespace Tavrin::Test
