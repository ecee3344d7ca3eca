/*
 * Checks the arithmetic that turns a list of erase and keep intervals into kept spans and maps
 * times between the source and the shortened result. Intervals are applied in order over a
 * timeline that is kept by default, and a later entry overrides an earlier one where they overlap.
 * Spans are half open and times are in microseconds. The kept spans then drive Result2Source,
 * Source2Result and GetResultDuration, which the tests compare with hand-computed values.
 */
#include "Proc/Settings/SettingsFilterCutController.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Tavrin::Proc {

// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of the controller; elsewhere failures would not use this format.
void PrintTo(const SettingsFilterCutController::Span& s, std::ostream* os)
{
    *os << "[" << s.start << ", " << s.end << ")";
}

void PrintTo(const SettingsFilterCutController::Interval& i, std::ostream* os)
{
    *os << "{" << i.start << ", " << i.end << ", " << i.offset << (i.erase ? ", erase}" : ", keep}");
}

}  // namespace Tavrin::Proc

using namespace Tavrin::Proc;

namespace {

using Cut = SettingsFilterCutController;
using Interval = Cut::Interval;
using Span = Cut::Span;

// Being 64-bit, it makes products such as 10 * S 64-bit as well.
constexpr int64_t S = 1000000;  // one second in µs
constexpr int64_t NOPTS = Cut::NOPTS;
constexpr int64_t WHOLE = Cut::WHOLE_ITEM;

// The list a cut editor starts from: erase everything, then keep everything.
Cut BasePair()
{
    return Cut({{0, WHOLE, NOPTS, true}, {0, WHOLE, NOPTS, false}});
}

TEST(CutControllerTest, BasePairErasesNothing)
{
    const Cut cut = BasePair();
    EXPECT_FALSE(cut.IsEnabled());
    EXPECT_EQ(cut.GetResultDuration(10 * S), 10 * S);
    EXPECT_EQ(cut.Result2Source(3 * S), 3 * S);
}

TEST(CutControllerTest, AddedEraseKeepsTheRawListAndCutsTheSpan)
{
    Cut cut = BasePair();
    cut.AddInterval(2 * S, 5 * S, NOPTS, true);

    EXPECT_TRUE(cut.IsEnabled());
    EXPECT_EQ(cut.GetIntervals(), (std::vector<Interval>{{0, WHOLE, 0, true}, {0, WHOLE, 0, false}, {2 * S, 5 * S, 0, true}}))
        << "entries are kept as given, NOPTS offsets read back as 0";
    EXPECT_EQ(cut.GetKeptSpans(), (std::vector<Span>{{0, 2 * S}, {5 * S, Cut::NO_END}}));
    // The last kept span has no end, so the caller supplies the source length: 10 s less the
    // erased 3 s leaves 7 s.
    EXPECT_EQ(cut.GetResultDuration(10 * S), 7 * S);
}

TEST(CutControllerTest, OptimizedListHoldsExactlyTheErasedStretches)
{
    Cut cut = BasePair();
    cut.AddInterval(2 * S, 5 * S, NOPTS, true);
    cut.AddInterval(4 * S, 6 * S, NOPTS, true);
    cut.AddInterval(8 * S, 9 * S, NOPTS, true);

    // Only erase entries are collected, so the check holds whether or not the list carries keep
    // entries too. The overlapping [2 s, 5 s) and [4 s, 6 s) must come out joined as [2 s, 6 s),
    // while [8 s, 9 s) stays apart.
    std::vector<Interval> erased;
    for (const Interval& i : cut.GetOptimizedList())
        if (i.erase)
            erased.push_back(i);
    EXPECT_EQ(erased, (std::vector<Interval>{{2 * S, 6 * S, 0, true}, {8 * S, 9 * S, 0, true}}));
}

TEST(CutControllerTest, EraseAllThenKeepKeepsOnlyThatSpan)
{
    const Cut cut({{0, WHOLE, NOPTS, true}, {3 * S, 7 * S, NOPTS, false}});
    EXPECT_TRUE(cut.IsEnabled());
    EXPECT_EQ(cut.GetKeptSpans(), (std::vector<Span>{{3 * S, 7 * S}}));
    EXPECT_EQ(cut.GetResultDuration(10 * S), 4 * S);
    EXPECT_EQ(cut.Result2Source(0), 3 * S);
    EXPECT_EQ(cut.Result2Source(4 * S), 7 * S) << "the end of the output is the end of the last span";
}

TEST(CutControllerTest, LaterEntriesOverrideEarlierOnes)
{
    // Starts without the base pair, when everything is kept. Erasing [0, 10 s) is partly undone by
    // keeping [2 s, 4 s), of which the last entry takes [3 s, 4 s) away again; time from 10 s on
    // was never touched.
    Cut cut;
    cut.AddInterval(0, 10 * S, NOPTS, true);
    cut.AddInterval(2 * S, 4 * S, NOPTS, false);
    cut.AddInterval(3 * S, 4 * S, NOPTS, true);
    EXPECT_EQ(cut.GetKeptSpans(), (std::vector<Span>{{2 * S, 3 * S}, {10 * S, Cut::NO_END}}));
}

TEST(CutControllerTest, EmptyOrReversedSpansChangeNothing)
{
    Cut cut = BasePair();
    cut.AddInterval(5 * S, 5 * S, NOPTS, true);
    cut.AddInterval(6 * S, 2 * S, NOPTS, true);
    EXPECT_FALSE(cut.IsEnabled());
    // Such entries are dropped on the way in and do not even reach the raw list.
    EXPECT_EQ(cut.GetIntervals().size(), 2U);
}

TEST(CutControllerTest, OffsetShiftsFilterTimeToItemTime)
{
    Cut cut;
    cut.AddInterval(12 * S, 15 * S, 10 * S, true);  // item time [2 s, 5 s)
    EXPECT_EQ(cut.GetKeptSpans(), (std::vector<Span>{{0, 2 * S}, {5 * S, Cut::NO_END}}));
    EXPECT_EQ(cut.GetIntervals().front().offset, 10 * S);
}

// Time mapping over erased [2 s, 5 s) and [8 s, 9 s) of a 10 s source: kept 0-2, 5-8, 9-10.
struct MappingRow {
    std::string name;
    // May lie inside an erased span; it then maps to the point in the result where the two sides
    // of the cut meet.
    int64_t source;
    // For the source time 8.5 s this is 5 s: 2 s from the first kept span plus 3 s from the
    // second.
    int64_t result;
};

class CutMappingTest : public testing::TestWithParam<MappingRow> {
protected:
    static Cut Make()
    {
        Cut cut = BasePair();
        cut.AddInterval(2 * S, 5 * S, NOPTS, true);
        cut.AddInterval(8 * S, 9 * S, NOPTS, true);
        return cut;
    }
};

TEST_P(CutMappingTest, SourceToResult)
{
    EXPECT_EQ(Make().Source2Result(GetParam().source), GetParam().result);
}

TEST_P(CutMappingTest, ResultToSourceAndBackForKeptTimes)
{
    // Starts from the result because erased source times cannot be recovered. For InsideFirstCut
    // the result 2 s leads to source 5 s, not back to 3 s, yet 5 s maps to 2 s again.
    const Cut cut = Make();
    const int64_t source = cut.Result2Source(GetParam().result);
    EXPECT_EQ(cut.Source2Result(source), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(TwoErasedSpans, CutMappingTest,
                         testing::Values(MappingRow{"Start", 0, 0}, MappingRow{"BeforeFirstCut", 1 * S, 1 * S},
                                         MappingRow{"InsideFirstCut", 3 * S, 2 * S},
                                         MappingRow{"AfterFirstCut", 6 * S, 3 * S},
                                         MappingRow{"InsideSecondCut", 8 * S + 500000, 5 * S},
                                         MappingRow{"End", 10 * S, 6 * S}),
                         [](const testing::TestParamInfo<MappingRow>& row) { return row.param.name; });

TEST(CutControllerTest, ResultOnASpanBoundaryMapsToTheNextKeptSource)
{
    Cut cut = BasePair();
    cut.AddInterval(2 * S, 5 * S, NOPTS, true);
    // At exactly 2 s the first span is used up, so the next one answers with its start; one
    // microsecond earlier still belongs to the first. Negative times are clamped to the start.
    EXPECT_EQ(cut.Result2Source(2 * S), 5 * S);
    EXPECT_EQ(cut.Result2Source(2 * S - 1), 2 * S - 1);
    EXPECT_EQ(cut.Result2Source(-S), 0);
}

TEST(CutControllerTest, CutToDurationKeepsTheFirstPartOfTheOutput)
{
    Cut cut = BasePair();
    cut.AddInterval(2 * S, 5 * S, NOPTS, true);
    const int64_t outputEnd = cut.Result2Source(cut.GetResultDuration(10 * S));
    EXPECT_EQ(outputEnd, 10 * S);

    // The 4 s are filled with 2 s from [0, 2 s) and 2 s from the second span, which therefore ends
    // at 7 s.
    cut.CutToDuration(4 * S, outputEnd);
    EXPECT_EQ(cut.GetResultDuration(10 * S), 4 * S);
    EXPECT_EQ(cut.GetKeptSpans(), (std::vector<Span>{{0, 2 * S}, {5 * S, 7 * S}}));
}

TEST(CutControllerTest, NothingKeptMapsToZero)
{
    const Cut cut({{0, Cut::NO_END, NOPTS, true}});
    EXPECT_TRUE(cut.GetKeptSpans().empty());
    // With no kept span there is no source time to return, so zero stands in for it.
    EXPECT_EQ(cut.Result2Source(5 * S), 0);
    EXPECT_EQ(cut.GetResultDuration(10 * S), 0);
}

}  // namespace
