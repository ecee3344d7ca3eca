// The hover thumbnail: a real frame decoded on the worker of the shared frame-viewer
// controller arrives on the GUI thread at the thumbnail's size, and the window stays over
// the track.
#include "Engine/MediaProbe.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;

struct Frames : UseCases::IFrameViewerControllerObserver {
    void OnFrameDone(const QImage& frame, UseCases::FrameType, std::int64_t time) override
    {
        images.push_back(frame);
        times.push_back(time);
        onGui = onGui && QThread::currentThread() == qApp->thread();
    }
    std::vector<QImage> images;
    std::vector<std::int64_t> times;
    bool onGui = true;
};

TEST(FrameViewerTest, AFrameArrivesOnTheGuiThreadAtTheThumbnailSize)
{
    const QString clip = MakeMedia("hover.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=3", "-c:v",
                                                 "libx264", "-preset", "ultrafast"});
    ASSERT_FALSE(clip.isEmpty());
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetActiveItem(std::make_shared<DataItem>(ioPath::from(clip), VideoPreset()));
    Adapters::FrameViewerController controller;
    controller.SetPictureSize({Converter::Details::FrameViewer::kWidth, Converter::Details::FrameViewer::kHeight});
    Frames frames;
    controller.RegisterEventHandler(&frames);
    controller.SetItem(item);
    controller.RequestFrame(2000000, UseCases::FRAME_SOURCE);
    QElapsedTimer guard;  // only against a hang
    guard.start();
    while (frames.images.empty() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller.UnregisterEventHandler(&frames);
    ASSERT_FALSE(frames.images.empty());
    EXPECT_TRUE(frames.onGui);
    EXPECT_EQ(frames.times.back(), 2000000);
    const QImage& image = frames.images.back();
    EXPECT_LE(image.width(), 142);
    EXPECT_LE(image.height(), 85);
    EXPECT_TRUE(image.width() == 142 || image.height() == 85) << "fits the thumbnail, aspect kept";
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 320.0 / 180.0, 0.05);
    EXPECT_FALSE(controller.IsBusy());
}

struct PlacementRow {
    const char* name;
    int x;
    int expectedLeft;
};

class FramePlacementTest : public testing::TestWithParam<PlacementRow> {};

TEST_P(FramePlacementTest, CentredAboveTheMouseAndInsideTheTrack)
{
    const QRect timeline(100, 500, 800, 40);
    const QPoint at = Converter::Details::FrameViewer::Placement(timeline, GetParam().x, QSize(146, 105));
    EXPECT_EQ(at.x(), GetParam().expectedLeft);
    EXPECT_EQ(at.y(), 500 - 105 - 4);
}

INSTANTIATE_TEST_SUITE_P(Rows, FramePlacementTest,
                         testing::Values(PlacementRow{"Middle", 400, 100 + 400 - 73}, PlacementRow{"LeftEdge", 5, 100},
                                         PlacementRow{"RightEdge", 795, 100 + 799 - 146}),
                         [](const auto& r) { return std::string(r.param.name); });

}  // namespace
}  // namespace Tavrin::Test
