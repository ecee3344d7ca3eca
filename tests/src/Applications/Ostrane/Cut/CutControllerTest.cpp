// The cut controller and the cut records on a real 5 s item: what the item's cut filter
// holds, the output duration it gives, and the history's undo and redo.
#include "Engine/MediaProbe.h"
#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include "CutFakes.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::Adapters::CutController;
using Converter::Entities::DataItemProxy;
using Interval = Converter::UseCases::ICutController::Interval;
using Status = Converter::UseCases::ICutController::Status;
using Cut = Proc::SettingsFilterCutController;
// Drives the cut controller on a real five-second video and compares three views of one cut: the
// filter settings stored on the item, the controller's own interval and history lists, and the
// item's output duration. The fixture makes a fresh item, proxy and controller for each test, and
// a recording observer keeps the status and the durations before and after a change. Because the
// controller reaches the item through the proxy, a second controller on that proxy works on the
// same cut. The two small suites at the end check fragment equality and the empty and valid tests
// without an item. Times are in microseconds, so S is one second.
constexpr std::int64_t S = 1000000;
constexpr std::int64_t NOPTS = Cut::NOPTS;

// The static local makes the clip on the first call and hands the same path to later ones, so
// tests share one file. SetUp takes an empty path as a failure.
QString FiveSeconds()
{
    static const QString path = MakeMedia("five.mp4", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=10:duration=5",
                                                       "-c:v", "libx264", "-preset", "ultrafast"});
    return path;
}

// Holds the bounds alone, so a comparison of deleted spans does not depend on the offset that the
// controller's intervals also carry.
struct Span {
    std::int64_t start, end;
    bool operator==(const Span& o) const { return start == o.start && end == o.end; }
};

// GoogleTest finds this operator when an expectation fails and prints the bounds instead of raw
// bytes.
std::ostream& operator<<(std::ostream& os, const Span& s) { return os << "[" << s.start << ", " << s.end << ")"; }

class CutControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(FiveSeconds().isEmpty());
        m_item = std::make_shared<DataItem>(ioPath::from(FiveSeconds()), VideoPreset());
        m_item->ExtractStreamsInfo();
        m_proxy = std::make_shared<DataItemProxy>();
        m_proxy->SetActiveItem(m_item);
        m_controller = std::make_unique<CutController>(m_proxy);
        m_controller->RegisterEventHandler(&m_observer);
    }
    // The observer is declared after the controller and so is destroyed before it. Unregistering
    // here keeps the controller from holding a pointer to an observer that is gone.
    void TearDown() override { m_controller->UnregisterEventHandler(&m_observer); }

    // Gives null when the item has no settings under this class id, or settings of another type.
    // The tests read null as "the item has no cut".
    std::shared_ptr<const Cut> Filter() const
    {
        return std::dynamic_pointer_cast<const Cut>(m_item->GetItemSettings(Cut::CLASS_ID));
    }
    // Asks the controller and not the item's filter, so a test can check the two against each
    // other.
    std::vector<Span> Deleted() const
    {
        std::vector<Span> spans;
        for (const auto& i : m_controller->GetDeletedIntervals())
            spans.push_back({i.start, i.end});
        return spans;
    }
    // The measured length, which may differ slightly from the nominal 5 s. Expectations about the
    // uncut duration use this value for that reason.
    std::int64_t Source() const { return m_item->GetSourceDuration(); }

    std::shared_ptr<DataItem> m_item;
    std::shared_ptr<DataItemProxy> m_proxy;
    std::unique_ptr<CutController> m_controller;
    RecordingCutControllerObserver m_observer;
};

TEST_F(CutControllerTest, TheShortestErasableSpanIs4200Microseconds)
{
    EXPECT_EQ(m_controller->GetMinEraseInterval(), 4200);
}

TEST_F(CutControllerTest, FirstErasureWritesTheBasePairAndTheEraseEntry)
{
    // The tolerance is 150000 microseconds, one and a half frames at 10 frames per second, so a
    // source between 4.85 s and 5.15 s passes.
    ASSERT_NEAR(static_cast<double>(Source()), 5.0 * S, 0.15 * S);
    m_controller->IntervalsErased({{2 * S, 5 * S, NOPTS}});

    const auto cut = Filter();
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->IsEnabled());
    // The comparison is ordered: the two whole-item entries, which differ only in their last flag,
    // have to stand before the erased span.
    EXPECT_EQ(cut->GetIntervals(), (std::vector<Cut::Interval>{{0, Cut::WHOLE_ITEM, 0, true},
                                                               {0, Cut::WHOLE_ITEM, 0, false},
                                                               {2 * S, 5 * S, 0, true}}))
        << "offsets given as NOPTS are stored as 0, so start - offset never overflows";
    ASSERT_EQ(m_observer.events.size(), 1u);
    EXPECT_EQ(m_observer.events[0].status, Status::Applied);
    EXPECT_EQ(m_observer.events[0].before, Source());
    // The erased end counts only up to the end of the source. With a source of 4.9 s the cut
    // removes 2.9 s; with 5.1 s it removes the full 3 s and the last 0.1 s stays.
    EXPECT_EQ(m_observer.events[0].before - m_observer.events[0].after, std::min<std::int64_t>(Source(), 5 * S) - 2 * S);
    EXPECT_EQ(m_item->GetDestinationDuration(false), m_observer.events[0].after) << "the item's duration follows at once";
    EXPECT_EQ(Deleted(), (std::vector<Span>{{2 * S, 5 * S}}));
}

TEST_F(CutControllerTest, WithoutAnItemNothingIsAppliedAndNoTimeIsReported)
{
    // With a null proxy the request is still answered: the observer gets one event, whose status
    // tells the caller why no duration is given.
    CutController controller(nullptr);
    RecordingCutControllerObserver observer;
    controller.RegisterEventHandler(&observer);
    controller.IntervalsErased({{1 * S, 2 * S, NOPTS}});
    // This local observer is destroyed before the controller, so it has to be taken off first.
    controller.UnregisterEventHandler(&observer);
    ASSERT_EQ(observer.events.size(), 1u);
    EXPECT_EQ(observer.events[0].status, Status::NoItem);
    EXPECT_EQ(observer.events[0].before, NOPTS);
    EXPECT_EQ(observer.events[0].after, NOPTS);
}

TEST_F(CutControllerTest, ErasingAfterAnUndoDropsTheUndoneEntry)
{
    m_controller->IntervalsErased({{0, 1 * S, NOPTS}});
    m_controller->IntervalsErased({{2 * S, 3 * S, NOPTS}});
    // The position goes back from 2 to 1 while the [2, 3) entry stays available for redo. The next
    // erasure cuts the history off at the position and then appends, which gives two entries and
    // position 2 again.
    m_controller->UndoIntervalErased();
    m_controller->IntervalsErased({{4 * S, 4500000, NOPTS}});
    const auto history = m_controller->GetHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].start, 0);
    EXPECT_EQ(history[1].start, 4 * S);
    EXPECT_EQ(m_controller->GetHistoryPosition(), 2u);
    EXPECT_EQ(Deleted(), (std::vector<Span>{{0, 1 * S}, {4 * S, 4500000}}));
}

TEST_F(CutControllerTest, UndoAndRedoRestoreExactlyTheIntervalsAndDurations)
{
    m_controller->IntervalsErased({{1 * S, 2 * S, NOPTS}});
    // The lists and durations noted after each erasure are the reference for the way back, so undo
    // and redo are held to exact values and not to a tolerance.
    const auto oneSpan = Deleted();
    const auto oneDuration = m_item->GetDestinationDuration(false);
    m_controller->IntervalsErased({{3 * S, 4 * S, NOPTS}});
    const auto twoSpans = Deleted();
    const auto twoDuration = m_item->GetDestinationDuration(false);
    EXPECT_EQ(twoSpans, (std::vector<Span>{{1 * S, 2 * S}, {3 * S, 4 * S}}));

    m_controller->UndoIntervalErased();
    EXPECT_EQ(Deleted(), oneSpan);
    EXPECT_EQ(m_observer.events.back().what, "undo");
    EXPECT_EQ(m_observer.events.back().after, oneDuration);
    m_controller->UndoIntervalErased();
    EXPECT_TRUE(Deleted().empty());
    EXPECT_FALSE(Filter()) << "nothing erased leaves no cut on the item";
    // Once the filter is gone the output duration has to equal the measured source duration
    // exactly.
    EXPECT_EQ(m_item->GetDestinationDuration(false), Source());

    m_controller->RedoIntervalErased();
    EXPECT_EQ(Deleted(), oneSpan);
    m_controller->RedoIntervalErased();
    EXPECT_EQ(Deleted(), twoSpans);
    EXPECT_EQ(m_observer.events.back().what, "redo");
    EXPECT_EQ(m_observer.events.back().after, twoDuration);
}

TEST_F(CutControllerTest, UndoAndRedoBeyondTheHistoryChangeNothing)
{
    m_controller->UndoIntervalErased();  // empty history
    m_controller->RedoIntervalErased();
    EXPECT_FALSE(Filter());
    m_controller->IntervalsErased({{1 * S, 2 * S, NOPTS}});
    // The history has one entry and the position is already 1, so there is nothing ahead to redo
    // and the position must not move past the end.
    m_controller->RedoIntervalErased();  // nothing to redo
    m_controller->RedoIntervalErased();
    EXPECT_EQ(Deleted(), (std::vector<Span>{{1 * S, 2 * S}}));
    EXPECT_EQ(m_controller->GetHistoryPosition(), 1u);
    m_controller->UndoIntervalErased();
    m_controller->UndoIntervalErased();  // already at the start
    EXPECT_TRUE(Deleted().empty());
    EXPECT_EQ(m_controller->GetHistoryPosition(), 0u);
    EXPECT_EQ(m_observer.events.back().after, Source());
}

TEST_F(CutControllerTest, UndoRemovesEveryErasedSpanWithTheSameBounds)
{
    // Three spans go in, yet two undos empty the list, because undo removes by start and end and
    // not by single entry. Equal spans therefore leave together.
    m_controller->IntervalsErased({{1 * S, 2 * S, NOPTS}, {1 * S, 2 * S, NOPTS}, {3 * S, 4 * S, NOPTS}});
    m_controller->UndoIntervalErased();  // the [3, 4) entry
    m_controller->UndoIntervalErased();  // a [1, 2) entry: both copies go
    EXPECT_TRUE(Deleted().empty());
}

TEST_F(CutControllerTest, AControllerForACutItemContinuesFromItsCut)
{
    m_controller->IntervalsErased({{1 * S, 2 * S, NOPTS}});
    // Shares only the proxy with the first controller and has erased nothing itself. The span from
    // 1 s to 2 s can reach its list only through the cut already on the item.
    CutController second(m_proxy);
    second.IntervalsErased({{3 * S, 4 * S, NOPTS}});
    std::vector<Span> spans;
    for (const auto& i : second.GetDeletedIntervals())
        spans.push_back({i.start, i.end});
    EXPECT_EQ(spans, (std::vector<Span>{{1 * S, 2 * S}, {3 * S, 4 * S}}));
}

TEST_F(CutControllerTest, ClearHistoryKeepsTheCutAndResetRemovesIt)
{
    m_controller->IntervalsErased({{1 * S, 2 * S, NOPTS}});
    m_controller->ClearHistory();
    EXPECT_TRUE(Filter());
    EXPECT_EQ(m_controller->GetHistory().size(), 0u);
    // The history is already empty here, so Reset has to remove the filter itself and cannot get
    // there by undoing step by step.
    m_controller->Reset();
    EXPECT_FALSE(Filter());
    EXPECT_EQ(m_item->GetDestinationDuration(false), Source());
}

struct EqualityRow {
    // Becomes the suffix of the test name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    CutInterval a, b;
    bool equal;
};

class CutIntervalEqualityTest : public testing::TestWithParam<EqualityRow> {};

// Checks both operators on each row, so that != stays the exact opposite of ==.
TEST_P(CutIntervalEqualityTest, ComparesAllButTheNumbering)
{
    EXPECT_EQ(GetParam().a == GetParam().b, GetParam().equal);
    EXPECT_EQ(GetParam().a != GetParam().b, !GetParam().equal);
}

// The values of a fragment are its number, start, end, deleted flag and saved flag. In the first
// row the numbers 1 and 7 differ and the fragments still count as equal; a change in one flag, or
// an end of 11 instead of 10, makes them unequal.
INSTANTIATE_TEST_SUITE_P(
    Rows, CutIntervalEqualityTest,
    testing::Values(EqualityRow{"OnlyIndexDiffers", {1, 0, 10, false, false}, {7, 0, 10, false, false}, true},
                    EqualityRow{"SavedDiffers", {1, 0, 10, false, false}, {1, 0, 10, false, true}, false},
                    EqualityRow{"DeletedDiffers", {1, 0, 10, false, false}, {1, 0, 10, true, false}, false},
                    EqualityRow{"EndDiffers", {1, 0, 10, false, false}, {1, 0, 11, false, false}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CutIntervalTest, EmptyAndValid)
{
    // Equal bounds make a fragment empty, while a length of one microsecond is enough to make it
    // non-empty.
    EXPECT_TRUE(CutInterval(5, 5).IsEmpty());
    EXPECT_FALSE(CutInterval(5, 6).IsEmpty());
    EXPECT_TRUE(CutInterval(5, 6).IsValid());
    EXPECT_FALSE(CutInterval(NOPTS, 6).IsValid());
    // The constructor that takes only the bounds leaves the number at 0, whereas the fragment
    // lists in these tests count from 1.
    EXPECT_EQ(CutInterval(5, 6).index, 0u);
}

}  // namespace
}  // namespace Tavrin::Test
