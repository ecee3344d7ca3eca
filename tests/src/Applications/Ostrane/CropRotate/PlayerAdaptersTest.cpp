// The crop feature's two views of the player: the window presenter tells its observers of a
// new picture rectangle only while crop is active and only when it changed, and leaves the
// mode to the player; the controller hands the overlay to the linked renderer over the
// whole window.
#include "Player/IVideoRenderer.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerController.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"

#include <QCoreApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Tavrin::Test {
namespace {

using Converter::Adapters::PlayerController;
using Converter::Adapters::PlayerWindowPresenter;
using Mode = Converter::UseCases::IPlayerWindowPresenter::PlayerMode;

// Keeps what the window presenter tells it, in order, so tests can check both the values and the
// number of reports.
class Observer : public Converter::UseCases::IPlayerWindowPresenterObserver {
public:
    void OnSizeChange(const QRectF& rect) override
    {
        sizes.push_back(rect);
        // Read inside the call because the presenter's flag is set just while observers are being
        // told; by the time the test can look, it is false again.
        changedWhileTold = PlayerWindowPresenter::GetInstanse().IsSizeChanged();
    }
    void OnPlayerModeChange(PlayerMode mode) override { modes.push_back(mode); }
    std::vector<QRectF> sizes;
    std::vector<PlayerMode> modes;
    bool changedWhileTold = false;
};

// Keeps the last overlay and counts the calls. The count is what tells a null overlay that was
// sent from no call at all.
class Renderer : public Player::IVideoRenderer {
public:
    void DisplayImage(const Player::VideoFramePtr&) override {}
    void DisplayOverlayImage(const Player::VideoFramePtr& frame, int a) override
    {
        overlay = frame;
        alignment = a;
        ++calls;
    }
    void PrepareForRender(int, int) override {}
    Player::VideoFramePtr overlay;
    int alignment = 0;
    int calls = 0;
};

// The presenter is a single instance shared by the tests in this process. The destructor removes
// the observer, turns crop off and drops the mode callback, but the last rectangle and mode stay,
// so a test must not rely on their starting values.
class WindowPresenter : public testing::Test {
protected:
    WindowPresenter() { presenter.RegisterEventHandler(&observer); }
    ~WindowPresenter() override
    {
        // The observer is a member and dies right after this body, so its raw pointer has to leave
        // the shared presenter first.
        presenter.UnregisterEventHandler(&observer);
        presenter.SetCropActive(false);
        presenter.SetPlayerModeCallback({});
    }
    PlayerWindowPresenter& presenter = PlayerWindowPresenter::GetInstanse();
    Observer observer;
};

TEST_F(WindowPresenter, ARectangleIsKeptAlwaysButToldOnlyWhileCropIsActiveAndOnlyWhenNew)
{
    presenter.SetCropActive(false);
    const QRectF first(10, 20, 640, 360);
    // With crop off the rectangle is stored without a report.
    presenter.SizeChange(first);
    EXPECT_TRUE(observer.sizes.empty());
    EXPECT_EQ(presenter.GetOverlayImageRect(), first) << "the crop feature finds it when it starts";

    presenter.SetCropActive(true);
    // Crop is active now, but the rectangle equals the stored one. Turning crop on does not make
    // up for the report that was held back, so the list stays empty.
    presenter.SizeChange(first);
    EXPECT_TRUE(observer.sizes.empty()) << "the same rectangle again";
    const QRectF second(0, 0, 1280, 720.5);
    presenter.SizeChange(second);
    ASSERT_EQ(observer.sizes.size(), 1u);
    EXPECT_EQ(observer.sizes[0], second);
    EXPECT_TRUE(observer.changedWhileTold);
    EXPECT_FALSE(presenter.IsSizeChanged()) << "only while the observers hear it";
    // The height differs by about 7e-12, which a double can hold at this size, so the values are
    // not bit for bit equal. QRectF compares with a relative tolerance of about 1e-12, and a
    // difference of 1e-14 falls within it.
    presenter.SizeChange(QRectF(0, 0, 1280, 720.5 * (1 + 1e-14)));
    EXPECT_EQ(observer.sizes.size(), 1u) << "equal within the relative precision";
}

TEST_F(WindowPresenter, ARectangleFromAnotherThreadIsToldOnTheGuiThread)
{
    presenter.SetCropActive(true);
    std::thread::id heardOn;
    // Adds to the recording observer a note of the thread on which it is told.
    struct ThreadObserver : Observer {
        std::thread::id* on;
        void OnSizeChange(const QRectF& rect) override
        {
            *on = std::this_thread::get_id();
            Observer::OnSizeChange(rect);
        }
    } threaded;
    // Set before registering, since the pointer has no initial value and is written through on the
    // first report.
    threaded.on = &heardOn;
    presenter.RegisterEventHandler(&threaded);
    std::thread painter([&] { presenter.SizeChange(QRectF(1, 2, 300, 200)); });
    // Joining first means that SizeChange has returned before the check, so the empty list does
    // not depend on timing.
    painter.join();
    EXPECT_TRUE(threaded.sizes.empty()) << "not on the painting thread";
    // The report waits in the GUI thread's event queue and is delivered here, on the thread that
    // runs the test.
    QCoreApplication::processEvents();
    ASSERT_EQ(threaded.sizes.size(), 1u);
    EXPECT_EQ(heardOn, std::this_thread::get_id());
    EXPECT_EQ(presenter.GetOverlayImageRect(), QRectF(1, 2, 300, 200));
    // The observer is a local variable, so it must be unregistered before it goes out of scope.
    presenter.UnregisterEventHandler(&threaded);
}

TEST_F(WindowPresenter, TheModeIsAskedOfThePlayerAndKeptOnlyWhenThePlayerReportsIt)
{
    presenter.SetPlayerMode(Mode::OutputMode);  // no callback: nothing
    std::vector<Mode> asked;
    presenter.SetPlayerModeCallback([&](Mode mode) { asked.push_back(mode); });
    // This is the player's own report. The mode is stored, but crop is off, so the observer is not
    // told.
    presenter.PlayerModeChange(Mode::InputMode);
    // A request, not a change: it goes to the callback once and the stored mode remains InputMode.
    presenter.SetPlayerMode(Mode::OutputMode);
    EXPECT_EQ(asked, std::vector<Mode>{Mode::OutputMode});
    EXPECT_EQ(presenter.GetPlayerMode(), Mode::InputMode) << "the player has not switched yet";
    EXPECT_TRUE(observer.modes.empty());

    presenter.SetCropActive(true);
    // With crop active the player's report reaches the observer. The list then holds OutputMode
    // alone, as the earlier InputMode report is not repeated.
    presenter.PlayerModeChange(Mode::OutputMode);
    EXPECT_EQ(presenter.GetPlayerMode(), Mode::OutputMode);
    EXPECT_EQ(observer.modes, std::vector<Observer::PlayerMode>{Mode::OutputMode});
}

TEST_F(WindowPresenter, WithoutLinksTheCursorSceneAndOverlayAreLeftAlone)
{
    // With all three links null, the cursor and scene calls must return without effect and the
    // overlay must be a null image.
    presenter.SetLinks(nullptr, nullptr, nullptr);
    presenter.UpdateCursor(Qt::SizeAllCursor);
    presenter.UpdateSceeneRect();
    EXPECT_TRUE(presenter.GetOverlayImage().isNull());
}

TEST(PlayerControllerAdapter, TheOverlayGoesToTheLinkedRendererOverTheWholeWindow)
{
    PlayerController& controller = PlayerController::GetInstanse();
    // The controller is a shared instance as well, so the renderer is cleared both here and at the
    // end, whatever ran before or runs next.
    controller.SetRenderer(nullptr);
    QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    controller.UpdateOverlayImage(image);  // nowhere to go

    auto renderer = std::make_shared<Renderer>();
    controller.SetRenderer(renderer);
    controller.UpdateOverlayImage(image);
    ASSERT_EQ(renderer->calls, 1);
    ASSERT_TRUE(renderer->overlay);
    EXPECT_EQ(renderer->overlay->Width(), 64);
    EXPECT_EQ(renderer->overlay->Height(), 48);
    EXPECT_EQ(renderer->alignment, Player::VideoPlaybackOpenglWindow::kOverlayWholeWindow);
    // A null image is still passed on, as an empty frame. The call count goes from 1 to 2, which
    // shows that the removal was sent to the renderer.
    controller.UpdateOverlayImage(QImage());
    EXPECT_EQ(renderer->calls, 2);
    EXPECT_FALSE(renderer->overlay) << "a null image removes the overlay";
    controller.SetRenderer(nullptr);
}

}  // namespace
}  // namespace Tavrin::Test
