/*
 * Runs PlaceMainWindow over a table of cases: each row gives the available area, the saved
 * placement and the screen rectangles, and one parameterised test compares the result with the
 * expected minimum size, flags and rectangle.
 */
#include "src/Applications/Ostrane/WindowPlacement.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

struct PlacementCase {
    // Ends up in the test's name through the lambda below, so it must be unique in the table and
    // consist of letters and digits.
    const char* name;
    QRect available;
    SavedPlacement saved;
    std::vector<QRect> screens;
    WindowPlacement expected;
};

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, FollowsTheScreenAndWhatWasSaved)
{
    const auto& row = GetParam();
    const auto placed = PlaceMainWindow(row.available, 30, row.saved, row.screens);
    EXPECT_EQ(placed.minimumSize, row.expected.minimumSize);
    EXPECT_EQ(placed.maximize, row.expected.maximize);
    EXPECT_EQ(placed.adjustSizeOnly, row.expected.adjustSizeOnly);
    // The rectangle counts just when neither flag is set; rows that expect a flag therefore leave
    // it as {}.
    if (!placed.maximize && !placed.adjustSizeOnly) {
        EXPECT_EQ(placed.rect, row.expected.rect);
    }
}

const QRect kScreen900(0, 0, 1600, 900);
const QRect kScreen800(0, 0, 1280, 800);

// On 1600x900 QRect's centre is (799, 449); less half of 1134x690 that gives (232, 104). The cut
// height is 800 - 30 = 770, with the 30 passed in the test.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        PlacementCase{"FirstStartCentred", kScreen900, {}, {kScreen900},
                      {QSize(1134, 690), false, false, QRect(232, 104, 1134, 690)}},
        PlacementCase{"FirstStartOnALowScreen", kScreen800, {}, {kScreen800},
                      {QSize(1134, 640), false, false, QRect(72, 54, 1134, 690)}},
        PlacementCase{"SavedRectangleTallerThanTheScreenIsCut", kScreen800, {true, false, QRect(10, 20, 1200, 900)},
                      {kScreen800}, {QSize(1134, 640), false, false, QRect(10, 20, 1200, 770)}},
        PlacementCase{"SavedOnAScreenNoLongerThere", kScreen900, {true, false, QRect(2000, 50, 1200, 700)},
                      {kScreen900}, {QSize(1134, 690), false, true, {}}},
        PlacementCase{"SavedWidthZero", kScreen900, {true, false, QRect(10, 10, 0, 700)}, {kScreen900},
                      {QSize(1134, 690), false, true, {}}},
        PlacementCase{"SavedMaximised", kScreen900, {true, true, QRect(10, 10, 1200, 700)}, {kScreen900},
                      {QSize(1134, 690), true, false, {}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test
