// Where an overlay lies on the finished picture when edits made after it changed the
// picture's size: it keeps its place and proportions, is never stretched and stays inside.
#include "Transcoder/EditedFrame.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

struct PlaceRow {
    const char* name;
    int placedOnWidth, placedOnHeight;  // 0 x 0: not recorded
    int width, height;                  // the picture it is overlaid on now
    OverlayPlace expected;
};

class OverlayPlacement : public testing::TestWithParam<PlaceRow> {};

// An 80 x 60 mark at (232, 172) of a 320 x 240 picture: the lower right corner with a margin.
TEST_P(OverlayPlacement, FollowsThePictureItWasPlacedOn)
{
    const PlaceRow& row = GetParam();
    Proc::SettingsWatermarkMixer mark;
    mark.SetImage(nullptr, {80, 60, 1, 1});
    mark.SetPosition(232, 172);
    mark.SetPlacedOn(static_cast<uint32_t>(row.placedOnWidth), static_cast<uint32_t>(row.placedOnHeight));
    const OverlayPlace place = OverlayOnPicture(mark, row.width, row.height);
    EXPECT_EQ(place.x, row.expected.x);
    EXPECT_EQ(place.y, row.expected.y);
    EXPECT_EQ(place.width, row.expected.width);
    EXPECT_EQ(place.height, row.expected.height);
    if (row.placedOnWidth > 0 && row.width > 0) {
        EXPECT_LE(place.x + place.width, row.width);
        EXPECT_LE(place.y + place.height, row.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OverlayPlacement,
    testing::Values(PlaceRow{"TheSamePicture", 320, 240, 320, 240, {232, 172, 80, 60}},
                    PlaceRow{"NotRecorded", 0, 0, 160, 120, {232, 172, 80, 60}},
                    PlaceRow{"UnknownPicture", 320, 240, 0, 0, {232, 172, 80, 60}},
                    // Half of each side cut away: everything halves.
                    PlaceRow{"CroppedToAQuarter", 320, 240, 160, 120, {116, 86, 40, 30}},
                    // The left half: half as wide, as high as before; the smaller change sizes it.
                    PlaceRow{"CroppedToTheLeftHalf", 320, 240, 160, 240, {116, 187, 40, 30}},
                    // On its side: the centre at the same fractions, the mark not stretched.
                    PlaceRow{"TurnedAQuarter", 320, 240, 240, 320, {174, 247, 60, 45}},
                    // A narrow picture: scaled down with it and kept inside at its right edge.
                    PlaceRow{"ATinyPicture", 320, 240, 20, 400, {15, 335, 5, 4}}),
    [](const testing::TestParamInfo<PlaceRow>& row) { return row.param.name; });

}  // namespace
}  // namespace Tavrin::Test
