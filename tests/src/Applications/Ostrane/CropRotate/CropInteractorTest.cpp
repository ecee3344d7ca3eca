// The crop use case over the real controller and a real item, with the presenter and the
// player adapters recorded: what the frame shows, when a move is written into the item, and
// what the output view changes.
#include "CropRotateMedia.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsResizer.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/CropController.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/CropConstants.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/CropInteractor.h"

#include <gtest/gtest.h>

#include <optional>

namespace Tavrin::Test {
namespace {

using namespace Converter::UseCases;

// Keeps the last value of each setting for the checks and plays the user's part through its
// observer list. Ratio and keep are optional, so a test can tell a value that was set from one
// that never came.
class RecordingPresenter : public ICropPresenter {
public:
    void RegisterEventHandler(ICropPresenterObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(ICropPresenterObserver* o) override { observers.Remove(o); }
    void SetCropAreaPresenter(const std::shared_ptr<ICropAreaPresenter>&) override {}
    void SetWorkRect(const QRectF& r) override { workRect = r; }
    void SetRelativeFrame(const QRectF& r) override
    {
        frame = r;
        // The frame on the player reports its own placement back at once, with its ratio on
        // the 640x360 picture.
        observers.Execute(&ICropPresenterObserver::OnSelectionFrameGeometryChanged, r, r.width() * 640 / (r.height() * 360));
    }
    void SetCropAreaEnabled(bool on) override { enabled = on; }
    void SetAspectRatio(double r) override { ratio = r; }
    void SetKeepAspectRatio(bool k) override { keep = k; }
    void UpdateResolutionSize(const std::pair<unsigned, unsigned>& s) override { resolution = s; }
    void UpdateOriginalAspectRatio(const std::pair<unsigned, unsigned>& s) override { original = s; }
    void RefreshWorkRect() override {}
    void UpdateFrameOrientation(const std::pair<unsigned, unsigned>& s) override { orientation = s; }

    // Sends the same event as the echo in SetRelativeFrame, so the interactor cannot tell the two
    // apart by their content. It leaves the frame member alone, which therefore still holds what
    // the interactor last placed.
    void UserMoves(const QRectF& r) { observers.Execute(&ICropPresenterObserver::OnSelectionFrameGeometryChanged, r, 1.5); }

    Core::EventHandlerList<ICropPresenterObserver> observers;
    QRectF workRect, frame;
    bool enabled = false;
    std::optional<double> ratio;
    std::optional<bool> keep;
    std::pair<unsigned, unsigned> resolution, original, orientation;
};

// Records just the size of each overlay image: an empty size means the overlay was cleared, and
// the number of entries shows how often it was redrawn.
class FakePlayer : public IPlayerController {
public:
    void RegisterEventHandler(IPlayerControllerObserver*) override {}
    void UnregisterEventHandler(IPlayerControllerObserver*) override {}
    void UpdateOverlayImage(const QImage& image) override { overlays.push_back(image.size()); }
    std::vector<QSize> overlays;
};

// SetPlayerMode notes the request without carrying it out. The mode changes through Switch alone,
// so a test decides when the window follows and can check the request by itself.
class FakeWindow : public IPlayerWindowPresenter {
public:
    void RegisterEventHandler(IPlayerWindowPresenterObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(IPlayerWindowPresenterObserver* o) override { observers.Remove(o); }
    void UpdateCursor(Qt::CursorShape s) override { cursor = s; }
    void UpdateSceeneRect() override {}
    // Never empty, so an empty overlay recorded by the player must be the interactor's own choice.
    QImage GetOverlayImage() override { return QImage(64, 36, QImage::Format_ARGB32_Premultiplied); }
    QRectF GetOverlayImageRect() override { return QRectF(0, 0, 640, 360); }
    PlayerMode GetPlayerMode() const override { return mode; }
    void SetPlayerMode(PlayerMode m) override { requested.push_back(m); }
    bool IsSizeChanged() const override { return sizeChanged; }
    void SetSizeChanged(bool c) override { sizeChanged = c; }

    // The mode is stored before the observers run, so a handler that calls GetPlayerMode already
    // gets the new one.
    void Switch(PlayerMode m)
    {
        mode = m;
        observers.Execute(&IPlayerWindowPresenterObserver::OnPlayerModeChange, m);
    }

    Core::EventHandlerList<IPlayerWindowPresenterObserver> observers;
    PlayerMode mode = InputMode;
    std::vector<PlayerMode> requested;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    bool sizeChanged = false;
};

// Null when the item has no crop. The item needs a video edit stream, as back() is called without
// a check.
std::shared_ptr<Proc::SettingsEffectCrop> StoredCrop(const DataItem& item)
{
    return std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
        item.GetVideoEditStreams().back()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP));
}

// The interactor is declared after the presenter, controller, player and window it is built from,
// so they exist when it is constructed and outlive it. Tests call Init themselves, because some
// need another item in the controller first.
class Interactor : public testing::Test {
protected:
    void SetUp() override
    {
        m_item = LoadedItem(Clip1080p(), "mp4_h264_hd");
        m_controller->SetCurrentItem(m_item);
        m_interactor.SetCallBack([this] { ++m_callbacks; });
    }
    std::shared_ptr<DataItem> m_item;
    std::shared_ptr<RecordingPresenter> m_presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<Converter::Adapters::CropController> m_controller = std::make_shared<Converter::Adapters::CropController>();
    FakePlayer m_player;
    FakeWindow m_window;
    CropInteractor m_interactor{m_presenter, m_controller, m_player, m_window};
    int m_callbacks = 0;
};

TEST_F(Interactor, OpeningWithoutACropShowsTheDefaultFrameAndWritesNothing)
{
    m_interactor.Init();
    EXPECT_EQ(m_presenter->frame, DEFAULT_POSITION_IN_SCENE);
    EXPECT_TRUE(m_presenter->enabled);
    EXPECT_EQ(m_presenter->workRect, QRectF(0, 0, 640, 360));
    ASSERT_TRUE(m_presenter->ratio);
    // The ratio starts as the source's, 1.78, and is set together with the lock. The original size
    // is the source's as well, while the resolution shown is the preset's 1280x720.
    EXPECT_DOUBLE_EQ(*m_presenter->ratio, 1920.0 / 1080.0);
    EXPECT_EQ(m_presenter->keep, true);
    EXPECT_EQ(m_presenter->original, std::make_pair(1920u, 1080u));
    EXPECT_EQ(m_presenter->resolution, std::make_pair(1280u, 720u));
    EXPECT_TRUE(m_window.sizeChanged);
    // The frame's own report of its placement is not the user's crop.
    EXPECT_FALSE(StoredCrop(*m_item));
    EXPECT_EQ(m_callbacks, 0);
    // While the crop is open in the input view the resize is skipped there, so the frame lies over
    // the source's own picture.
    EXPECT_TRUE(m_item->GetVideoEditStreams().back()->IsSettingsSkipped(Proc::SettingsResizer::CLASS_ID, Proc::PLAY_MODE_INPUT_VIEW));
}

TEST_F(Interactor, AMoveByTheUserIsWrittenOnceAndAnEqualOneNotAgain)
{
    m_interactor.Init();
    m_presenter->UserMoves(QRectF(0.1, 0.1, 0.5, 0.5));
    const auto crop = StoredCrop(*m_item);
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->GetLeft(), 192u);
    EXPECT_EQ(crop->GetWidth(), 960u);
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(m_player.overlays.size(), 2u);  // the Init placement and the move
    // Repeating the same rectangle must neither call back nor replace the record; the check below
    // compares pointers, so an equal but new record would fail too.
    m_presenter->UserMoves(QRectF(0.1, 0.1, 0.5, 0.5));
    EXPECT_EQ(m_callbacks, 1);
    EXPECT_EQ(StoredCrop(*m_item), crop);
}

TEST_F(Interactor, ReopeningShowsTheStoredCrop)
{
    m_interactor.Init();
    m_presenter->UserMoves(QRectF(0.2, 0.1, 0.5, 0.4));
    m_interactor.DeInit();
    m_interactor.Init();
    // The recorded frame was last set by Init, since UserMoves does not touch it, so this value
    // can come only from the stored crop. 0.2 * 1920 = 384 and 0.4 * 1080 = 432 are even, so the
    // way through pixels is exact.
    EXPECT_NEAR(m_presenter->frame.x(), 0.2, 1e-9);
    EXPECT_NEAR(m_presenter->frame.height(), 0.4, 1e-9);
    // A fixed-size preset shows its own size; the crop only when the preset keeps the source's.
    EXPECT_EQ(m_presenter->resolution, std::make_pair(1280u, 720u));
    // The orientation gets the crop in source pixels, 0.5 * 1920 = 960 by 432, whatever size the
    // preset has.
    EXPECT_NEAR(m_presenter->orientation.first, 960, 1);
    EXPECT_NEAR(m_presenter->orientation.second, 432, 1);
}

TEST_F(Interactor, TheOutputViewShowsTheWholePictureAndAPresetThereSwitchesBack)
{
    m_interactor.Init();
    m_presenter->UserMoves(QRectF(0.1, 0.1, 0.5, 0.5));
    m_window.Switch(FakeWindow::OutputMode);
    // Placing the full frame makes the recording presenter report it back like a move. If that
    // report were taken for the user's, the stored crop would be overwritten with the whole
    // picture.
    EXPECT_EQ(m_presenter->frame, FULL_FRAME);
    EXPECT_FALSE(m_presenter->enabled);
    ASSERT_FALSE(m_player.overlays.empty());
    EXPECT_TRUE(m_player.overlays.back().isEmpty()) << "no frame over the cropped picture";
    EXPECT_EQ(StoredCrop(*m_item)->GetLeft(), 192u) << "the full frame shown there is not a crop";
    m_presenter->observers.Execute(&ICropPresenterObserver::OnAspectRatioChanged, 16.0 / 9.0);
    // Exactly one request is expected. The fake window stays in the output mode after it, since
    // the test does not call Switch again.
    EXPECT_EQ(m_window.requested, std::vector<FakeWindow::PlayerMode>{FakeWindow::InputMode});
}

TEST_F(Interactor, ResetRemovesTheCropAndCloseKeepsItButUnskipsTheResize)
{
    m_interactor.Init();
    m_presenter->UserMoves(QRectF(0.1, 0.1, 0.5, 0.5));
    // Closing is not a reset: the record stays in the item, but the frame is disabled and the
    // skipped resize is given back, or the item would go on being shown unresized.
    m_interactor.DeInit();
    EXPECT_TRUE(StoredCrop(*m_item));
    EXPECT_FALSE(m_presenter->enabled);
    EXPECT_FALSE(m_item->GetVideoEditStreams().back()->IsSettingsSkipped(Proc::SettingsResizer::CLASS_ID, Proc::PLAY_MODE_INPUT_VIEW));

    m_interactor.Init();
    m_presenter->observers.Execute(&ICropPresenterObserver::OnKeepProportionsAspectRatioChanged, false);
    // Reset drops the record and places the default frame again. The report this placement causes
    // must not be written as a new crop, which the missing record confirms.
    m_interactor.ResetToDefault();
    EXPECT_FALSE(StoredCrop(*m_item));
    EXPECT_EQ(m_presenter->frame, DEFAULT_POSITION_IN_SCENE);
    EXPECT_EQ(m_presenter->keep, true);
}

TEST_F(Interactor, TheOriginalSizePresetShowsTheCropsSize)
{
    m_item = LoadedItem(Clip1080p(), "mp4_h264_original");
    // Replaces the item from SetUp before Init, as Init takes the sizes it shows from the
    // controller's current item.
    m_controller->SetCurrentItem(m_item);
    m_interactor.Init();
    m_presenter->UserMoves(QRectF(0.1, 0.1, 0.5, 0.5));
    // This preset keeps the source's size, so the result is as large as the crop: half of
    // 1920x1080 is 960x540. With the hd preset the same move would leave 1280x720.
    EXPECT_EQ(m_presenter->resolution, std::make_pair(960u, 540u));
}

}  // namespace
}  // namespace Tavrin::Test
