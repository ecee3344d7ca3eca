// The crop controller on real items: relative frames become even source pixels under the
// crop id, read back relative to the item's own sizes, and the preview skip lists it sets
// are the ones it clears.
#include "CropRotateMedia.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsResizer.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropController.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::Adapters::CropController;
using Converter::UseCases::ICropController;

// Counts notifications instead of flagging them, so a test can tell one write from two: a single
// ApplyEffect must give exactly 1, and an item without video must leave it at 0.
class CountingObserver : public Converter::UseCases::ICropControllerObserver {
public:
    void OnEffectUpdated() override { ++updates; }
    int updates = 0;
};

// Reads the record straight from the item's last video edit stream, past the controller, so the
// tests check what was really stored. Null comes back for an item without video streams, which
// back() could not be called on, and when nothing of this type lies under the crop id.
std::shared_ptr<Proc::SettingsEffectCrop> StoredCrop(const DataItem& item)
{
    const auto streams = item.GetVideoEditStreams();
    return streams.empty() ? nullptr
                           : std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
                                 streams.back()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP));
}

// One case: the relative frame holds fractions of the picture, the four numbers are the source
// pixels expected from it, and the name becomes the suffix of the test's name.
struct PixelRow {
    const char* name;
    QRectF relative;
    uint32_t left, top, width, height;
};

class CropPixels : public testing::TestWithParam<PixelRow> {};

TEST_P(CropPixels, AFrameOnA1080pSourceWithA720pPresetBecomesEvenSourcePixels)
{
    const auto item = LoadedItem(Clip1080p(), "mp4_h264_hd");
    CropController controller;
    CountingObserver observer;
    // The controller gets a raw pointer to a local. The observer is declared after the controller
    // and so is destroyed first, which is why it is unregistered at the end of the test.
    controller.RegisterEventHandler(&observer);
    controller.SetCurrentItem(item);
    // Source and preset differ in size on purpose. Half the width is 960 pixels on the source but
    // 640 on the 1280x720 output, so the expected numbers show which of the two the crop is
    // measured in.
    ASSERT_EQ(controller.GetFrameSize(ICropController::InputView), std::make_pair(1920u, 1080u));
    ASSERT_EQ(controller.GetFrameSize(ICropController::OutputView), std::make_pair(1280u, 720u));

    controller.ApplyEffect(GetParam().relative);
    const auto crop = StoredCrop(*item);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->GetLeft(), GetParam().left);
    EXPECT_EQ(crop->GetTop(), GetParam().top);
    EXPECT_EQ(crop->GetWidth(), GetParam().width);
    EXPECT_EQ(crop->GetHeight(), GetParam().height);
    EXPECT_EQ(observer.updates, 1);
    EXPECT_TRUE(controller.IsEffectFinded());
    controller.UnregisterEventHandler(&observer);
}

// In the odd case 0.2551 * 1920 is 489.79, which goes down to 489 and then to the even 488, while
// 0.3337 * 1080 is 360.4 and gives 360. In the clamped case the frame runs from -0.2 to 1.3 across
// and from 0.5 to 1.3 down; cut to the picture it is the full 1920 wide and the lower 540 rows.
INSTANTIATE_TEST_SUITE_P(
    Frames, CropPixels,
    testing::Values(PixelRow{"Quarter", QRectF(0.1, 0.1, 0.5, 0.5), 192, 108, 960, 540},
                    PixelRow{"OddPixelsRoundDownToEven", QRectF(0.2551, 0.1, 0.5, 0.3337), 488, 108, 960, 360},
                    PixelRow{"WholePicture", QRectF(0, 0, 1, 1), 0, 0, 1920, 1080},
                    // A frame beyond the picture is held inside it, never wrapped to huge pixels.
                    PixelRow{"OutsideThePictureIsClamped", QRectF(-0.2, 0.5, 1.5, 0.8), 0, 540, 1920, 540}),
    [](const testing::TestParamInfo<PixelRow>& row) { return row.param.name; });

TEST(CropController, TheStoredCropReadsBackRelativeToTheItemsOwnSizes)
{
    const auto item = LoadedItem(Clip1080p(), "mp4_h264_hd");
    CropController controller;
    controller.SetCurrentItem(item);
    controller.ApplyEffect(QRectF(0.1, 0.1, 0.5, 0.5));

    // Another item of another size in between: the read-back uses the first item's sizes again.
    const auto other = LoadedItem(QuadrantClip(), "mp4_h264_original");
    controller.SetCurrentItem(other);
    controller.ApplyEffect(QRectF(0, 0, 0.5, 0.5));
    controller.SetCurrentItem(item);
    // The 1e-9 tolerance works because these fractions fall on even pixels: 0.1 * 1920 is 192 and
    // 0.1 * 1080 is 108, so rounding loses nothing and 192 / 1920 gives 0.1 again. Fractions that
    // round would need a wider one.
    const auto back = controller.GetAppliedEffectRect();
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->x(), 0.1, 1e-9);
    EXPECT_NEAR(back->y(), 0.1, 1e-9);
    EXPECT_NEAR(back->width(), 0.5, 1e-9);
    EXPECT_NEAR(back->height(), 0.5, 1e-9);
    EXPECT_TRUE(controller.IsAppledEffect(*back));
    // Differs from the applied frame in height alone, so a comparison that skipped one of the four
    // values would be caught here.
    EXPECT_FALSE(controller.IsAppledEffect(QRectF(0.1, 0.1, 0.5, 0.6)));

    // Removal has to show in three places: the record is gone from the item, the controller
    // reports no effect, and the read-back is empty instead of a zero rectangle.
    controller.RemoveEffect();
    EXPECT_FALSE(StoredCrop(*item));
    EXPECT_FALSE(controller.IsEffectFinded());
    EXPECT_FALSE(controller.GetAppliedEffectRect());
}

TEST(CropController, OnlyAnOriginalSizePresetCountsAsTheSourcesSize)
{
    CropController controller;
    controller.SetCurrentItem(LoadedItem(Clip1080p(), "mp4_h264_original"));
    EXPECT_TRUE(controller.IsSameAsInputPreset());
    EXPECT_EQ(controller.GetFrameSize(ICropController::OutputView), std::make_pair(1920u, 1080u));
    // The hd output, 1280x720, has the same 16:9 shape as the source, so it is the preset's size
    // mode that decides here and not the aspect ratio.
    controller.SetCurrentItem(LoadedItem(Clip1080p(), "mp4_h264_hd"));
    EXPECT_FALSE(controller.IsSameAsInputPreset());
}

TEST(CropController, AnItemWithoutVideoIsLeftAloneAndNobodyIsTold)
{
    const auto item = LoadedItem(MediaFixture::Path(Media::Mp3), "mp4_h264_original");
    CropController controller;
    CountingObserver observer;
    controller.RegisterEventHandler(&observer);
    controller.SetCurrentItem(item);
    controller.ApplyEffect(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_EQ(observer.updates, 0);
    EXPECT_FALSE(controller.IsEffectFinded());
    // Without video the size is 0x0, so a caller that divides by it has to check for zero first.
    EXPECT_EQ(controller.GetFrameSize(ICropController::InputView), std::make_pair(0u, 0u));
    EXPECT_FALSE(controller.GetAppliedEffectRect());
    controller.UnregisterEventHandler(&observer);
}

TEST(CropController, TheResizeSkippedInTheInputViewIsNoLongerSkippedAfterTheClear)
{
    const auto item = LoadedItem(Clip1080p(), "mp4_h264_hd");
    CropController controller;
    controller.SetCurrentItem(item);
    controller.SetDisabledEffects(ICropController::InputView, {ICropController::Resize});
    // The same stream object is asked before and after the clear, so the test sees the skip lists
    // change on the stream the item holds.
    const auto stream = item->GetVideoEditStreams().back();
    // One view of the crop controller stands for two play modes of the stream, and the resize must
    // be skipped in both. The output view below keeps its resize, as it shows the converted
    // picture.
    for (const auto mode : {Proc::PLAY_MODE_INPUT, Proc::PLAY_MODE_INPUT_VIEW})
        EXPECT_TRUE(stream->IsSettingsSkipped(Proc::SettingsResizer::CLASS_ID, mode)) << mode;
    EXPECT_FALSE(stream->IsSettingsSkipped(Proc::SettingsResizer::CLASS_ID, Proc::PLAY_MODE_OUTPUT_VIEW));

    controller.ClearDisabledEffects();
    for (const auto mode : {Proc::PLAY_MODE_INPUT, Proc::PLAY_MODE_INPUT_VIEW, Proc::PLAY_MODE_ALL})
        EXPECT_FALSE(stream->IsSettingsSkipped(Proc::SettingsResizer::CLASS_ID, mode)) << mode;
}

}  // namespace
}  // namespace Tavrin::Test
