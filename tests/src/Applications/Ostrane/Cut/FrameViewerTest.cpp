// The hover thumbnail: a real frame decoded on the worker of the shared frame-viewer
// controller arrives on the GUI thread at the thumbnail's size, the Output view's frame
// carries the item's edits, the window's place follows the pointer within the timeline, the
// hovered time is the zoom window's, and the use case keeps only the newest time waiting.
#include "Engine/MediaProbe.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "mocks/FakeFrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/FrameViewerPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/UseCases/FrameViewerInteractor.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using namespace Tavrin::Converter;

// Keeps every answer, with images and times growing in step, so the same index in both belongs to
// one frame.
struct Frames : UseCases::IFrameViewerControllerObserver {
    void OnFrameDone(const QImage& frame, UseCases::FrameType, std::int64_t time) override
    {
        images.push_back(frame);
        times.push_back(time);
        // One delivery on another thread turns this false for good. It starts true, so it proves
        // something only once a frame has arrived.
        onGui = onGui && QThread::currentThread() == qApp->thread();
    }
    std::vector<QImage> images;
    std::vector<std::int64_t> times;
    bool onGui = true;
};

// Takes one frame through the real controller: the observer and the item are set before the
// request, then the loop processes events until the answer is delivered.
TEST(FrameViewerTest, AFrameArrivesOnTheGuiThreadAtTheThumbnailSize)
{
    const QString clip = MakeMedia("hover.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=3", "-c:v",
                                                 "libx264", "-preset", "ultrafast"});
    ASSERT_FALSE(clip.isEmpty());
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetActiveItem(std::make_shared<DataItem>(ioPath::from(clip), VideoPreset()));
    Adapters::FrameViewerController controller;
    // The size is a box to fit into, not the exact size of the picture that comes back.
    controller.SetPictureSize({Converter::Details::FrameViewer::kWidth, Converter::Details::FrameViewer::kHeight});
    Frames frames;
    controller.RegisterEventHandler(&frames);
    controller.SetItem(item);
    controller.RequestFrame(2000000, UseCases::FRAME_SOURCE);
    QElapsedTimer guard;  // only against a hang
    guard.start();
    while (frames.images.empty() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The controller is declared before frames and so outlives it; without this it would be left
    // holding a pointer to a destroyed observer.
    controller.UnregisterEventHandler(&frames);
    ASSERT_FALSE(frames.images.empty());
    EXPECT_TRUE(frames.onGui);
    // The answer carries the time that was asked for, unchanged.
    EXPECT_EQ(frames.times.back(), 2000000);
    const QImage& image = frames.images.back();
    EXPECT_LE(image.width(), 142);
    EXPECT_LE(image.height(), 85);
    // Only one side has to touch the box. For 320x180 the width is the tighter limit: 142/320 is
    // about 0.444 against 85/180 at about 0.472, which gives about 142x80.
    EXPECT_TRUE(image.width() == 142 || image.height() == 85) << "fits the thumbnail, aspect kept";
    // The tolerance covers rounding to whole pixels: 142/80 is 1.775, against 1.778 for the clip.
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), 320.0 / 180.0, 0.05);
    EXPECT_FALSE(controller.IsBusy());
}

// Asks for one frame and waits for it, returning a null image if none comes within a minute. The
// observer is local, so it is unregistered before the function returns and the controller can be
// used again for the next request.
QImage OneFrame(Adapters::FrameViewerController& controller, std::int64_t time)
{
    Frames frames;
    controller.RegisterEventHandler(&frames);
    controller.RequestFrame(time, UseCases::FRAME_SOURCE);
    QElapsedTimer guard;  // only against a hang
    guard.start();
    while (frames.images.empty() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    controller.UnregisterEventHandler(&frames);
    return frames.images.empty() ? QImage() : frames.images.back();
}

TEST(FrameViewerTest, InTheOutputViewTheFrameCarriesTheItemsEdits)
{
    const QString clip = MakeMedia("hover-wide.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=10:duration=3", "-c:v",
                                                      "libx264", "-preset", "ultrafast"});
    ASSERT_FALSE(clip.isEmpty());
    auto data = std::make_shared<DataItem>(ioPath::from(clip), VideoPreset());
    // The streams have to be read before the edit streams are asked for, as the turn is added to
    // the first of them.
    data->ExtractStreamsInfo();
    auto video = data->GetVideoEditStreams();
    ASSERT_FALSE(video.empty());
    // A quarter turn makes the 320x180 picture taller than wide, so its orientation alone tells
    // whether the edit was applied.
    video.front()->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90));
    auto item = std::make_shared<Entities::DataItemProxy>();
    item->SetActiveItem(data);
    Adapters::FrameViewerController controller;
    controller.SetItem(item);
    struct Row {
        PlayerViewMode mode;
        bool portrait;
    };
    // Going back to the input view at the end shows that the mode counts for each request and that
    // the turned picture does not linger.
    for (const Row row : {Row{PlayerViewModeInput, false}, Row{PlayerViewModeOutput, true}, Row{PlayerViewModeInput, false}}) {
        // The mode is changed on the shared proxy only; the test tells the controller nothing.
        item->SetViewMode(row.mode);
        const QImage image = OneFrame(controller, 1000000);
        ASSERT_FALSE(image.isNull()) << row.mode;
        EXPECT_EQ(image.height() > image.width(), row.portrait) << "view mode " << row.mode;
    }
}

// r is the pointer's place as a fraction of the track and may fall a little outside 0 to 1, over
// the margins. expectedLeft is in the window's coordinates, so it includes the timeline's own left
// edge at 100.
struct PlacementRow {
    const char* name;
    int timelineWidth;
    double r;
    int expectedLeft;
};

class FramePlacementTest : public testing::TestWithParam<PlacementRow> {};

TEST_P(FramePlacementTest, AboveTheTimelineAtThePointerAndWithinIt)
{
    // The timeline at (100, 500) in its window, its track 20 pixels narrower than itself.
    const PlacementRow& row = GetParam();
    const QPoint at = Converter::Details::FrameViewer::Placement(QPoint(100, 500), row.timelineWidth, row.timelineWidth - 20, row.r);
    EXPECT_EQ(at.x(), row.expectedLeft);
    EXPECT_EQ(at.y() + Converter::Details::FrameViewer::kHeight, 500 - 12) << "its bottom 12 pixels above the timeline";
}

// For the 800-pixel timeline the track is 780 wide, so r = 0.5 is 390 pixels along it and the left
// edge is expected at 435. At either end the thumbnail stops at the timeline's edge instead of
// following the pointer. When the timeline is narrower than the thumbnail both limits cannot hold,
// and the left one wins.
INSTANTIATE_TEST_SUITE_P(Rows, FramePlacementTest,
                         testing::Values(PlacementRow{"Middle", 800, 0.5, 100 + 390 - 55}, PlacementRow{"LeftEnd", 800, 0.0, 100},
                                         PlacementRow{"LeftMargin", 800, -0.05, 100},
                                         PlacementRow{"RightEnd", 800, 1.0, 100 + 799 - 143},
                                         PlacementRow{"NarrowerThanTheThumbnail", 120, 0.5, 100}),
                         [](const auto& r) { return std::string(r.param.name); });

struct HoverRow {
    const char* name;
    double r;
    std::int64_t expected;
};

class HoverTimeTest : public testing::TestWithParam<HoverRow> {};

TEST_P(HoverTimeTest, TheZoomWindowsTimeUnderThePointer)
{
    // The zoom window runs from 10 to 20 seconds, so r = 0.25 gives 10000000 + 0.25 * 10000000 =
    // 12500000. Fractions beyond the ends are held to the window: -0.1 gives its start and 1.2 its
    // end.
    EXPECT_EQ(Converter::Adapters::FrameViewerPresenter::HoverTime(10000000, 20000000, GetParam().r), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, HoverTimeTest,
                         testing::Values(HoverRow{"Start", 0.0, 10000000}, HoverRow{"Quarter", 0.25, 12500000},
                                         HoverRow{"End", 1.0, 20000000}, HoverRow{"LeftMargin", -0.1, 10000000},
                                         HoverRow{"RightMargin", 1.2, 20000000}),
                         [](const auto& r) { return std::string(r.param.name); });

// The use case over a controller that answers when told: every time asked while one answer
// is outstanding waits, and only the newest is asked next; every answer reaches the picture.
TEST(FrameViewerInteractorTest, OnlyTheNewestHoveredTimeWaitsAndAnswersFillThePicture)
{
    // Counts pictures and resets, and plays the user's pointer through Hover, which calls the
    // registered observers before it returns.
    struct Presenter : UseCases::IFrameViewerPresenter {
        Core::EventHandlerList<UseCases::IFrameViewerPresenterObserver> observers;
        int images = 0, resets = 0;
        void RegisterEventHandler(UseCases::IFrameViewerPresenterObserver* o) override { observers.Add(o); }
        void UnregisterEventHandler(UseCases::IFrameViewerPresenterObserver* o) override { observers.Remove(o); }
        void SetImage(const QImage&) override { ++images; }
        void SetFrameViewerPosition(double) override {}
        void ResetToDefault() override { ++resets; }
        void Hover(std::int64_t t) { observers.Execute(&UseCases::IFrameViewerPresenterObserver::OnFrameTimeChanged, t); }
    };
    auto presenter = std::make_shared<Presenter>();
    auto controller = std::make_shared<FakeFrameViewerController>();
    auto item = std::make_shared<Entities::DataItemProxy>();
    UseCases::FrameViewerInteractor interactor(item, presenter, controller);
    // Hands the item to the controller and clears the picture, both checked just below, before any
    // time is hovered.
    interactor.Init();
    EXPECT_EQ(presenter->resets, 1) << "a new item starts without a picture";
    EXPECT_EQ(controller->item, item);
    presenter->Hover(1000);
    presenter->Hover(2000);
    presenter->Hover(3000);
    // Only the first hover reaches the controller; 2000 and then 3000 wait in the interactor, the
    // later replacing the earlier.
    ASSERT_EQ(controller->requests.size(), 1u);
    EXPECT_EQ(controller->requests.front().first, 1000);
    EXPECT_EQ(controller->requests.front().second, UseCases::FRAME_SOURCE);
    // The answer to 1000 frees the way, and the interactor sends its waiting time from within this
    // call, with no further hover.
    ASSERT_TRUE(controller->Answer());
    ASSERT_EQ(controller->requests.size(), 1u);
    EXPECT_EQ(controller->requests.front().first, 3000) << "2000 was overtaken";
    controller->AnswerAll();
    // One picture for 1000 and one for 3000; 2000 was never asked for.
    EXPECT_EQ(presenter->images, 2);
}

}  // namespace
}  // namespace Tavrin::Test
