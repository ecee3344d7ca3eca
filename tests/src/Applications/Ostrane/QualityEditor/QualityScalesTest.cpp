// The quality vocabulary: the two VBR scales, the levels and the CBR slider mapping.
#include "src/Applications/Ostrane/QualityEditor/QualityRules.h"
#include "src/Applications/Ostrane/QualityEditor/QualitySliderConverter.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"
#include "src/Applications/Ostrane/Utils/IntervalScaler.h"

#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>

namespace Tavrin::Converter {
namespace {

// The engine counts 0 as best and 31 as worst, the editors 100 and 1. The expected values fit 100
// - core * 99 / 31, rounded: 18 gives 42.52 and so 43, 6 gives 80.84 and so 81.
struct CoreCase {
    const char* name;
    unsigned core;
    int quality;
};
class FromCoreTest : public ::testing::TestWithParam<CoreCase> {};
TEST_P(FromCoreTest, MapsTheEnginesScaleOntoTheEditors) { EXPECT_EQ(FromCoreVBRQuality(GetParam().core), GetParam().quality); }
INSTANTIATE_TEST_SUITE_P(Values, FromCoreTest,
                         ::testing::Values(CoreCase{"Worst", 31, 1}, CoreCase{"Best", 0, 100}, CoreCase{"H264", 18, 43},
                                           CoreCase{"Vp8", 4, 87}, CoreCase{"Flv", 8, 74}, CoreCase{"Mpeg", 12, 62},
                                           CoreCase{"NotBackTo80", 6, 81}),
                         [](const auto& row) { return std::string(row.param.name); });

// The way back fits (100 - quality) * 31 / 99, rounded. 80 gives 6.26 and 81 gives 5.95, both 6,
// so neighbouring editor values share an engine step and 80 returns as 81 after a round trip.
struct ToCoreCase {
    const char* name;
    int quality;
    std::int64_t core;
};
class ToCoreTest : public ::testing::TestWithParam<ToCoreCase> {};
TEST_P(ToCoreTest, MapsTheEditorsScaleOntoTheEngines) { EXPECT_EQ(ToCoreVBRQuality(GetParam().quality), GetParam().core); }
INSTANTIATE_TEST_SUITE_P(Values, ToCoreTest,
                         ::testing::Values(ToCoreCase{"Lowest", 1, 31}, ToCoreCase{"Highest", 100, 0}, ToCoreCase{"Default", 80, 6},
                                           ToCoreCase{"NextToDefault", 81, 6}, ToCoreCase{"H264", 43, 18},
                                           ToCoreCase{"Ninety", 90, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CoreVbrTest, OnlyVorbisRunsTheOtherWay)
{
    // Turned around on the 0 to 31 scale: 31 - 6 = 25.
    EXPECT_EQ(GetCoreVBRQuality(6, true), 25U);
    EXPECT_EQ(GetCoreVBRQuality(6, false), 6U);
}

// The cuts lie at 25 and 75, and both belong to the lower level. Values outside 1 to 100 are
// accepted and take the level of the nearer end.
struct LevelCase {
    const char* name;
    int quality;
    Quality level;
};
class VbrLevelTest : public ::testing::TestWithParam<LevelCase> {};
TEST_P(VbrLevelTest, IsTheNearestAnchorTiesGoingLower) { EXPECT_EQ(GetVBRQualityLevel(GetParam().quality), GetParam().level); }
INSTANTIATE_TEST_SUITE_P(Values, VbrLevelTest,
                         ::testing::Values(LevelCase{"BelowScale", 0, Low}, LevelCase{"LastLow", 25, Low},
                                           LevelCase{"FirstNormal", 26, Normal}, LevelCase{"TieStaysNormal", 75, Normal},
                                           LevelCase{"FirstHigh", 76, High}, LevelCase{"AboveScale", 150, High}),
                         [](const auto& row) { return std::string(row.param.name); });

// Levels are shares of the default, which the test sets to 1000000 so that they can be read off:
// up to 25 % Low, 50 % Normal, 100 % Good, 200 % High, and Best above that. The cases one bit
// above 25, 100 and 200 % show that the limit itself belongs to the lower level.
struct CbrCase {
    const char* name;
    std::uint64_t current;
    Quality level;
};
class CbrLevelTest : public ::testing::TestWithParam<CbrCase> {};
TEST_P(CbrLevelTest, IsTheShareOfTheDefaultBitrate)
{
    EXPECT_EQ(QualityRules::CbrLevel(GetParam().current, 1000000), GetParam().level);
}
INSTANTIATE_TEST_SUITE_P(Shares, CbrLevelTest,
                         ::testing::Values(CbrCase{"Quarter", 250000, Low}, CbrCase{"AboveQuarter", 250001, Normal},
                                           CbrCase{"Half", 500000, Normal}, CbrCase{"Default", 1000000, Good},
                                           CbrCase{"AboveDefault", 1000001, High}, CbrCase{"Double", 2000000, High},
                                           CbrCase{"AboveDouble", 2000001, Best}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(QualityTextTest, NamesEachLevelAndNothingElse)
{
    EXPECT_EQ(GetQualityText(Undefined), QStringLiteral("Undefined"));
    EXPECT_EQ(GetQualityText(Original), QStringLiteral("Original"));
    EXPECT_EQ(GetQualityText(Best), QStringLiteral("Best"));
    // 7 is cast to the enum without naming a level; the answer is an empty text, not a fallback
    // name.
    EXPECT_TRUE(GetQualityText(static_cast<Quality>(7)).isEmpty());
}

// Positions 0 to 1000, bitrates 100 kbit/s to 65 Mbit/s around a default of 5 Mbit/s.
class SliderConverterTest : public ::testing::Test {
protected:
    void SetUp() override { m_converter.Initialize(0, 1000, 100000, 65000000, 5000000); }
    QualitySliderConverter m_converter;
};

TEST_F(SliderConverterTest, CutsTheSliderAtTheShareOfTheDefault)
{
    // The default sits in the middle, twice the default halfway from there to the end. The lower
    // half fits thirds in whole numbers: 500 / 3 = 166 and 2 * 166 = 332, not 333.
    EXPECT_EQ(m_converter.QuarterPosition(), 166);
    EXPECT_EQ(m_converter.HalfPosition(), 332);
    EXPECT_EQ(m_converter.MiddlePosition(), 500);
    EXPECT_EQ(m_converter.DoublePosition(), 750);
}

struct PositionCase {
    const char* name;
    int position;
    std::uint64_t bitrate;
};
class SliderBitrateTest : public SliderConverterTest, public ::testing::WithParamInterface<PositionCase> {};
TEST_P(SliderBitrateTest, GivesTheBitrateOfAPosition) { EXPECT_EQ(m_converter.GetBitrate(GetParam().position), GetParam().bitrate); }
// Between two cuts the bitrate runs in a straight line. 600 is 100 of the 250 positions from 500
// to 750, which span 5 to 10 Mbit/s, so it adds 100 * 20000 and gives 7000000. Positions off the
// slider take the nearest end's bitrate.
INSTANTIATE_TEST_SUITE_P(Positions, SliderBitrateTest,
                         ::testing::Values(PositionCase{"Minimum", 0, 100000}, PositionCase{"BelowMinimum", -5, 100000},
                                           PositionCase{"Quarter", 166, 1250000}, PositionCase{"Half", 332, 2500000},
                                           PositionCase{"Default", 500, 5000000}, PositionCase{"WholeBitsPiece", 600, 7000000},
                                           PositionCase{"Double", 750, 10000000}, PositionCase{"Maximum", 1000, 65000000},
                                           PositionCase{"BeyondMaximum", 1200, 65000000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(SliderConverterTest, FindsThePositionOfABitrateAgain)
{
    EXPECT_EQ(m_converter.GetPosition(7000000), 600);
    EXPECT_EQ(m_converter.GetPosition(5000000), 500);
    EXPECT_EQ(m_converter.GetPosition(1250000), 166);
    // Above 750 a position is worth 55000000 / 250 = 220000 bit/s. The 10000000 beyond twice the
    // default make 45.45 positions, so the result is 795.
    EXPECT_EQ(m_converter.GetPosition(20000000), 795);
    // Bitrates outside the range stop at the slider's ends.
    EXPECT_EQ(m_converter.GetPosition(50000), 0);
    EXPECT_EQ(m_converter.GetPosition(90000000), 1000);
    // Every position survives the round trip within a step.
    for (int p = 0; p <= 1000; p += 7)
        EXPECT_NEAR(m_converter.GetPosition(m_converter.GetBitrate(p)), p, 1) << p;
}

TEST(SliderConverterBoundsTest, AMinimumAboveHalfTheDefaultStartsTheSliderThere)
{
    QualitySliderConverter converter;
    // Half and a quarter of the default, 2500000 and 1250000, lie below the minimum of 3000000, so
    // both lower pieces shrink to nothing at position 0. Two pieces remain, 3 to 5 Mbit/s up to
    // position 500 and 5 to 6 above it, which is why 250 gives 4000000 and 750 gives 5500000.
    converter.Initialize(0, 1000, 3000000, 6000000, 5000000);
    EXPECT_EQ(converter.QuarterPosition(), 0);
    EXPECT_EQ(converter.HalfPosition(), 0);
    EXPECT_EQ(converter.DoublePosition(), 1000);  // twice the default is not below the maximum
    EXPECT_EQ(converter.GetBitrate(250), 4000000U);
    EXPECT_EQ(converter.GetBitrate(500), 5000000U);
    EXPECT_EQ(converter.GetBitrate(750), 5500000U);
}

using Scaler = Utils::IntervalScaler<unsigned long long, double, QString>;
Scaler Sizes(unsigned long long value)
{
    // A bound is the smallest value of its unit and, apart from the 0 of B, also the divisor: 999
    // stays in B, 1000 becomes 1 KB.
    return Scaler({{0ULL, "B"}, {1000ULL, "KB"}, {1000000ULL, "MB"}, {1000000000ULL, "GB"}}, value);
}

struct ScaleCase {
    const char* name;
    unsigned long long value;
    double scaled;
    const char* tag;
};
class IntervalScalerTest : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(IntervalScalerTest, PicksTheUnitOfTheValue)
{
    const Scaler s = Sizes(GetParam().value);
    EXPECT_DOUBLE_EQ(s.GetScaledValue(GetParam().value), GetParam().scaled);
    EXPECT_EQ(s.GetTag(), QString::fromLatin1(GetParam().tag));
}
INSTANTIATE_TEST_SUITE_P(Values, IntervalScalerTest,
                         ::testing::Values(ScaleCase{"Zero", 0, 0, "B"}, ScaleCase{"Bytes", 999, 999, "B"},
                                           ScaleCase{"Kilo", 1000, 1, "KB"}, ScaleCase{"Mega", 5400000, 5.4, "MB"},
                                           ScaleCase{"Giga", 2500000000ULL, 2.5, "GB"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(IntervalScalerUseTest, ScalesByTheUnitOfTheValueSetLast)
{
    // The value picks the unit and keeps it: the calls that follow scale by 1000000 until SetValue
    // picks again, so 3.5 goes back to 3500000.
    Scaler s = Sizes(3500000);
    EXPECT_EQ(s.GetValue(3.5), 3500000ULL);
    EXPECT_DOUBLE_EQ(s.GetScaledValue(800000), 0.8);  // still in MB
    s.SetValue(800);
    EXPECT_EQ(s.GetValue(3.5), 3ULL);  // bytes count as a factor of one, truncated
}

TEST(IntervalScalerUseTest, WithoutIntervalsItRefuses)
{
    // Built without intervals it has no unit to pick, so the three calls throw instead of
    // returning a number without a meaning.
    const Scaler empty;
    EXPECT_THROW(empty.GetTag(), std::logic_error);
    EXPECT_THROW(empty.GetScaledValue(1), std::logic_error);
    EXPECT_THROW(empty.GetValue(1), std::logic_error);
}

}  // namespace
}  // namespace Tavrin::Converter
