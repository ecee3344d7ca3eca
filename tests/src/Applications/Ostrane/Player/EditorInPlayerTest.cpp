// The effects editor inside the player window, from the row's Edit to the converted file:
// it opens with its tool bar and panel on the item, a watermark dragged on the picture to
// its top left corner is written there by the conversion, and Done closes the window.
#include "Engine/FrameExtractor.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/ImageWatermarkEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/Mediator.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "Gui/SelectionFrame/ImageWatermarkItem.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QMouseEvent>
#include <QTest>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

namespace Tavrin::Test {
namespace {

// Lets ffmpeg generate one second of 320x240 video at 25 frames per second with a sine tone. The
// result is false when the program cannot be started, does not finish within two minutes or
// reports an error; the exit code is read only after it has finished.
bool MakeClip(const QString& path)
{
    // A mid-grey picture, so a red watermark stands out wherever it is.
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0x808080:size=320x240:rate=25:duration=1",
                       "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
                       "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

class EditorInPlayerTest : public testing::Test, public OrchestratorFixture {
protected:
    // The orchestrator gets the real Transcoder here, so a conversion writes a real file whose
    // pixels can be examined.
    EditorInPlayerTest() : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        // A finished conversion would otherwise play a sound and open a folder on the machine
        // running the tests.
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // Outputs go to a temporary folder of their own, apart from the generated sources.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        // Messages are collected instead of shown, since a modal box would stop the test.
        s.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        // Replaces the question whether to apply pending edits. It is counted, so a test can show
        // that it was not asked.
        s.effects.askApply = [this] {
            ++asked;
            return 0;
        };
        s.effects.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        // Answers the question for the snapshot's file with a fixed path, where the test then
        // looks for the picture.
        s.askSnapshotTarget = [this](QWidget*, const QString&, const QString&) { return m_out.filePath("snapshot.png"); };
        // Each net the player builds, with the edits the picture goes through.
        s.player.viewStreams = [this](const DataItem& item, Proc::PlayMode mode, const std::set<std::string>& ignored) {
            // The filter takes over the mode and the ignored tags of the request, so the recorded
            // number of steps belongs to the same net that is returned. 320 and 240 are the size
            // of the generated clip.
            Runner::StepFilter filter;
            filter.ignoredTags = ignored;
            filter.mode = mode;
            nets.push_back({mode, Runner::ItemVideoSteps(item, 320, 240, filter).size()});
            // The player still gets the real streams; the recording only listens in.
            return Runner::GetViewStreams(item, mode, ignored);
        };
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        mediator->Connect(m_window, *m_mediator);
    }
    // Members are destroyed in reverse order, so nets and alerts would go before the mediator,
    // whose callbacks write to them. Resetting it here keeps them alive until it is gone, and the
    // events it has posted are delivered while the window still exists.
    ~EditorInPlayerTest() override
    {
        mediator.reset();
        QCoreApplication::processEvents();
    }

    // Generates the clip, loads it through the window's list and makes it the player's item. Gives
    // 0 when nothing was loaded, which the expectation has reported by then.
    uint32_t GivenClipInTheList()
    {
        const QString path = m_sources.filePath("Grey.mp4");
        EXPECT_TRUE(MakeClip(path));
        const auto uids = GivenLoadedItems({path});
        EXPECT_FALSE(uids.empty());
        const uint32_t uid = uids.empty() ? 0 : uids.back();
        // ShowEditor and ShowPlayer carry no item, so the player must have been told beforehand
        // which one is current.
        mediator->OnCurrentItemChanged(uid);
        return uid;
    }
    PlayerWidget& Window() { return *mediator->GetPlayerWindow(); }
    EffectsWidget& Panel() { return *Window().GetEffectsWidget(); }
    // Sends the event straight to the widget, so it is handled before the call returns and does
    // not depend on the real pointer or on window focus.
    void Mouse(QWidget* w, QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        // Qt expects a move to name no button of its own; what is held down during the drag is in
        // buttons. A release names the left button but has none left in buttons.
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }

    QTemporaryDir m_sources, m_out;
    std::unique_ptr<PlayerMediator> mediator;
    QStringList alerts;
    int asked = 0;
    std::vector<std::pair<Proc::PlayMode, std::size_t>> nets;  // mode, video steps
};

TEST_F(EditorInPlayerTest, TheEditorOpensInThePlayerWindowAndDoneClosesIt)
{
    GivenClipInTheList();
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    EXPECT_EQ(Window().GetState(), PlayerStateEditor);
    EXPECT_TRUE(Window().GetEffectsToolBar()->isVisible());
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(Window().windowTitle(), "Grey.mp4");
    // The editor comes up with one of its pages already active, without a click on a tool.
    EXPECT_FALSE(mediator->GetEffectMediator()->GetEffectController()->GetActivatedEditorId().empty());
    Panel().GetActionDone()->click();
    EXPECT_FALSE(Window().isVisible());

    // As a player the editor's parts are hidden.
    emit m_window.ShowPlayer();
    // The same window serves as editor and as player, so opening it as a player after Done must
    // not leave parts of the editor showing.
    ASSERT_TRUE(Window().isVisible());
    EXPECT_FALSE(Window().GetEffectsToolBar()->isVisible());
    EXPECT_FALSE(Panel().isVisible());
    Window().close();
}

// Follows the view through one session: the colour tool selects the output view, the user's click
// switches to the input view and ends the editing on the picture, the watermark tool brings both
// back, and Done leaves no effect selected.
TEST_F(EditorInPlayerTest, TheViewFollowsTheToolAndTheSwitchWhileEditing)
{
    GivenClipInTheList();
    emit m_window.ShowEditor();
    PlayerController* player = mediator->GetPlayerController();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    EXPECT_EQ(player->GetPlayerViewMode(), PlayerViewModeOutput);
    // The label is looked up by its object name, so renaming it in the panel breaks this test.
    auto* input = Window().GetPlayerPlaybackControlPanelFromPlayer()->findChild<QLabel*>("viewModeInputLabel");
    ASSERT_TRUE(input);
    QTest::mouseClick(input, Qt::LeftButton);
    EXPECT_EQ(player->GetPlayerViewMode(), PlayerViewModeInput);
    // A switch made by the user is also stored in the settings, yet opening the watermark tool
    // below changes the view all the same.
    EXPECT_EQ(m_settings->GetInt(Settings::playerViewMode, 0), PlayerViewModeInput);
    EXPECT_FALSE(player->GetEffectCoordinator()->IsEffectEditMode());
    // The captions start in the output view, where their frame is edited on the picture.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
    EXPECT_EQ(player->GetPlayerViewMode(), PlayerViewModeOutput);
    // The watermark button leads to the captions first; the image page needs a further click on
    // its own button, as the next test does.
    EXPECT_EQ(player->GetEffectCoordinator()->GetCurrentEffect(), GUI_EFFECT_CAPTIONS);
    EXPECT_TRUE(player->GetEffectCoordinator()->IsEffectEditMode());
    Panel().GetActionDone()->click();
    EXPECT_EQ(player->GetEffectCoordinator()->GetCurrentEffect(), GUI_EFFECT_NONE);
}

TEST_F(EditorInPlayerTest, AWatermarkDraggedToTheTopLeftIsConvertedThere)
{
    const uint32_t uid = GivenClipInTheList();
    QTemporaryDir images;
    // The image has the clip's 4:3 shape, so a mark a quarter as wide as the picture is also a
    // quarter as high.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QString mark = images.filePath("mark.png");
    ASSERT_TRUE(red.save(mark));

    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
    Panel().GetWatermarkPage()->GetImageButton()->click();
    PlayerController* player = mediator->GetPlayerController();
    PlayerEffectCoordinator* coordinator = player->GetEffectCoordinator();
    ASSERT_EQ(coordinator->GetCurrentEffect(), GUI_EFFECT_WATERMARK);
    EXPECT_TRUE(coordinator->IsEffectEditMode());
    // The video window tells where its picture is (it does so when it draws).
    Player::VideoPlaybackOpenglWindow* video = player->GetVideoWindow();
    ASSERT_TRUE(video);
    const QSize area = video->size();
    // The largest 4:3 rectangle centred in the widget. For an area of 800x450 the width is
    // min(800, 600) = 600, which gives a picture of 600x450 at x = 100, y = 0.
    const int width = std::min(area.width(), area.height() * 4 / 3);
    const QRect picture((area.width() - width) / 2, (area.height() - width * 3 / 4) / 2, width, width * 3 / 4);
    // Emitted by the test so that the position is known without waiting for a real drawing. It
    // must come before the image is set, because the mark is placed and dragged within this
    // rectangle.
    emit video->imageSizeChange(picture);
    QCoreApplication::processEvents();

    Panel().GetWatermarkSettingsWidget()->SetImagePath(mark);
    // The cast gives null when another page's presenter is active, so it also checks that the
    // image page is the one in use.
    const auto* presenter = dynamic_cast<ImageWatermarkEffectPresenter*>(coordinator->GetPresenter());
    ASSERT_TRUE(presenter);
    // The frame is grabbed at its centre, away from the grips, so the drag moves it and does not
    // resize it.
    const QPointF from = presenter->GetItem().GetSceneFrame().center();
    Mouse(video, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(video, QEvent::MouseMove, from - QPointF(40, 40), Qt::LeftButton);
    // With the centre held, following the pointer to the widget's origin would put the frame's top
    // left half its size outside. The frame is kept within the picture, so it stops exactly at the
    // picture's corner.
    Mouse(video, QEvent::MouseMove, QPointF(0, 0), Qt::LeftButton);
    Mouse(video, QEvent::MouseButtonRelease, QPointF(0, 0), Qt::NoButton);
    EXPECT_EQ(presenter->GetItem().GetSceneFrame().topLeft(), QPointF(picture.topLeft()));

    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_EQ(asked, 0) << "applied: nothing to ask";

    emit m_window.ConvertStartClicked();
    // The conversion runs while the event loop is spun. One that fails does not reach this status,
    // so it shows as a timeout.
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
    const QString output = m_model.GetItemByUid(uid)->GetOutputPath().toQString();
    Engine::FrameExtractor extractor;
    extractor.Open(ioPath::from(output));
    const QImage frame = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(320, 240));
    // The colours have been through lossy video coding, so they are compared with a margin: red by
    // thresholds, the clip's grey within 20 of 128.
    auto isRed = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    auto isGrey = [](QRgb p) { return std::abs(qRed(p) - 128) < 20 && std::abs(qGreen(p) - 128) < 20; };
    // A quarter of the width, from the top left corner.
    EXPECT_TRUE(isRed(frame.pixel(4, 4)));
    // A quarter of 320 is 80, and at 4:3 the mark is 60 high. So (70, 50) lies just inside its
    // lower right corner, and (100, 100) is already clear of it.
    EXPECT_TRUE(isRed(frame.pixel(70, 50)));
    EXPECT_TRUE(isGrey(frame.pixel(100, 100)));
    EXPECT_TRUE(isGrey(frame.pixel(300, 220))) << "no longer in the lower right";
}

TEST_F(EditorInPlayerTest, ACaptionOnACroppedTurnedPictureIsConvertedWhereItWasPlaced)
{
    const uint32_t uid = GivenClipInTheList();
    // Cropped to 160x120 at the top left and turned a quarter, as the crop page writes it: the
    // picture is 120x160, smaller than where the caption starts on the source.
    const auto item = m_model.GetItemByUid(uid);
    const auto stream = item->GetVideoEditStreams().back();
    // The order of the two settings matters: the crop takes 160x120 out of the source, and the
    // turn then makes it 120x160. The tags let the editor find each setting again as the work of
    // its page.
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120), GUI_EFFECT_CROP);
    stream->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), GUI_EFFECT_ROTATE);

    emit m_window.ShowEditor();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
    auto* captions = Panel().GetCaptionsWidget();
    QTemporaryDir pictures;
    // The folder is set before any text is entered, and the temporary directory lives until the
    // end of the test, so what the captions put there is still available to the conversion.
    captions->SetPictureFolder(pictures.path());
    // Selects the captions editor by its id, so the test does not rely on the page the watermark
    // button opens.
    mediator->GetEffectMediator()->GetEffectController()->ActivateEditor(GUI_EFFECT_CAPTIONS);
    captions->GetTextEdit()->setPlainText("HELLO HELLO");
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
    Engine::FrameExtractor extractor;
    extractor.Open(m_model.GetItemByUid(uid)->GetOutputPath());
    const QImage frame = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    // The output has the size after crop and turn, so the rows counted below are those of the
    // turned picture.
    ASSERT_EQ(frame.size(), QSize(120, 160)) << "the crop, turned";
    // The caption's white letters in its place near the bottom, nowhere above.
    int letters = 0, above = 0;
    // The clip's grey is about 128, so only the letters exceed 220. With a height of 160 the
    // lowest quarter starts at row 120: bright pixels in rows 120 to 159 count as letters, those
    // in rows 0 to 119 as misplaced.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (qGray(frame.pixel(x, y)) > 220)
                ++(y >= frame.height() * 3 / 4 ? letters : above);
    EXPECT_GT(letters, 40);
    EXPECT_EQ(above, 0);
}

TEST_F(EditorInPlayerTest, TheEditorOpenedAgainShowsTheEditsInTheOutputView)
{
    GivenClipInTheList();
    emit m_window.ShowEditor();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    // Any change of brightness will do here, because the test counts the steps in the net and not
    // the pixels.
    Panel().GetAdjustVideoSettingsWidget()->GetUi().brightnessSlider->setValue(120);
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    // Two rounds, because closing the editor after merely looking must not lose the edits either.
    for (int round = 0; round < 2; ++round) {
        // Emptied in each round, so the last entry is known to come from this opening and not from
        // an earlier one.
        nets.clear();
        emit m_window.ShowEditor();
        ASSERT_TRUE(Window().isVisible());
        EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput) << round;
        ASSERT_FALSE(nets.empty()) << round;
        EXPECT_EQ(nets.back().first, Proc::PLAY_MODE_OUTPUT_VIEW) << round;
        // One edit on the item makes one video step. A count of 0 would mean that the picture is
        // shown without it.
        EXPECT_EQ(nets.back().second, 1u) << round << ": the brightness is in the picture shown";
        Panel().GetActionDone()->click();
    }
}

TEST_F(EditorInPlayerTest, ACropAndTurnShowInTheOutputViewWhenTheEditorOpensAgainOnTheCropTab)
{
    const uint32_t uid = GivenClipInTheList();
    const auto item = m_model.GetItemByUid(uid);
    const auto stream = item->GetVideoEditStreams().back();
    stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120), GUI_EFFECT_CROP);
    stream->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), GUI_EFFECT_ROTATE);
    // The item remembers its editor page, so the editor opens on the crop tab without a click on
    // the tool bar.
    item->SetEditorPageId(GUI_EFFECT_CROP);
    for (int round = 0; round < 2; ++round) {
        nets.clear();
        emit m_window.ShowEditor();
        ASSERT_TRUE(Window().isVisible());
        auto* output = Window().GetPlayerPlaybackControlPanelFromPlayer()->findChild<QLabel*>("viewModeOutputLabel");
        ASSERT_TRUE(output);
        // The output view is chosen by a click, as a user would do it, and the net built for that
        // view is then the last one recorded.
        QTest::mouseClick(output, Qt::LeftButton);
        EXPECT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput) << round;
        ASSERT_FALSE(nets.empty()) << round;
        EXPECT_EQ(nets.back().first, Proc::PLAY_MODE_OUTPUT_VIEW) << round;
        // Two edits, the crop and the turn, make two steps.
        EXPECT_EQ(nets.back().second, 2u) << round << ": the crop and the turn are in the picture shown";
        Panel().GetActionDone()->click();
    }
}

TEST_F(EditorInPlayerTest, ASnapshotOfTheOutputViewHoldsTheEdits)
{
    GivenClipInTheList();
    emit m_window.ShowEditor();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    Panel().GetAdjustVideoSettingsWidget()->GetUi().brightnessSlider->setValue(120);
    Panel().GetActionApplyEffect()->click();
    // Applying the edit must leave the output view in place, since the snapshot is taken of what
    // this view shows.
    ASSERT_EQ(mediator->GetPlayerController()->GetPlayerViewMode(), PlayerViewModeOutput);
    Player::VideoPlaybackOpenglWindow* video = mediator->GetPlayerController()->GetVideoWindow();
    ASSERT_TRUE(video);
    const auto centre = [](const QImage& image) { return qGray(image.pixel(image.width() / 2, image.height() / 2)); };
    // Drawing happens asynchronously: until the first frame there is no picture, and a frame from
    // before the edit may still be shown. The clip's grey is about 128, so a centre above 160
    // tells that the brightened one has arrived.
    ASSERT_TRUE(WaitUntil([&] {
        const QImage shown = video->CurrentPicture();
        return !shown.isNull() && centre(shown) > 160;
    }, 10000)) << "the brightened picture is shown";
    PlayerControlPanel* panel = Window().GetPlayerPlaybackControlPanelFromPlayer();
    // Goes through the tool bar's own control. The file is read on the next line, so it has to be
    // written before this call returns.
    panel->GetPlayerToolbar()->ActivateControl(Converter::Adapters::PlayerToolbarControl::Snapshot);
    const QImage saved(m_out.filePath("snapshot.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(centre(saved), 160) << "brightened as the file will be, not the source's grey";
    Panel().GetActionDone()->click();
}

}  // namespace
}  // namespace Tavrin::Test

namespace Tavrin::Test {
namespace {

// How the user comes back to the image page after Done.
enum class BackToThePage { Reopened, ThroughAnotherTab, LeftOnAnotherTab };

// One row of the table at the end: the way back to the page and the state of the item before the
// watermark is placed.
struct ReopenRow {
    const char* name;
    BackToThePage way;
    // Has a default, so the rows for an untouched picture can leave it out.
    bool croppedAndTurned = false;  // the item's picture edited before the watermark
};

// EditorInPlayerTest already is a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WatermarkAfterReopen : public EditorInPlayerTest, public testing::WithParamInterface<ReopenRow> {};

TEST_P(WatermarkAfterReopen, TheWatermarkHasItsFrameOnThePicture)
{
    const uint32_t uid = GivenClipInTheList();
    // With these edits the picture is 120x160 and not the source's 320x240, so a frame worked out
    // on the wrong size would show up in the comparisons below.
    if (GetParam().croppedAndTurned) {
        const auto stream = m_model.GetItemByUid(uid)->GetVideoEditStreams().back();
        stream->AddSettings(std::make_shared<Proc::SettingsEffectCrop>(0, 0, 160, 120), GUI_EFFECT_CROP);
        stream->AddSettings(std::make_shared<Proc::SettingsEffectTranspose>(90), GUI_EFFECT_ROTATE);
    }
    QTemporaryDir images;
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    const QString mark = images.filePath("mark.png");
    ASSERT_TRUE(red.save(mark));
    PlayerController* player = mediator->GetPlayerController();
    PlayerEffectCoordinator* coordinator = player->GetEffectCoordinator();
    // The video window tells where its 4:3 picture is when it draws.
    auto pictureDrawn = [&] {
        // The window is fetched on each call, because the lambda is used again after the editor
        // has been closed and reopened. A fatal assertion in here leaves only the lambda.
        Player::VideoPlaybackOpenglWindow* video = player->GetVideoWindow();
        ASSERT_TRUE(video);
        const QSize area = video->size();
        const int width = std::min(area.width(), area.height() * 4 / 3);
        emit video->imageSizeChange(QRect((area.width() - width) / 2, (area.height() - width * 3 / 4) / 2, width, width * 3 / 4));
        QCoreApplication::processEvents();
    };
    auto openImagePage = [&] {
        emit m_window.ShowEditor();
        ASSERT_TRUE(Window().isVisible());
        Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
        Panel().GetWatermarkPage()->GetImageButton()->click();
        pictureDrawn();
    };
    // First visit: the mark is placed and applied, so there is something to come back to.
    openImagePage();
    Panel().GetWatermarkSettingsWidget()->SetImagePath(mark);
    const auto* placed = dynamic_cast<ImageWatermarkEffectPresenter*>(coordinator->GetPresenter());
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed->IsActive());
    // Kept as a copy, because the presenter is asked for anew after the editor has been reopened
    // and the old one is not used again.
    const QRectF placedAt = placed->GetItem().GetRelativeFrame();
    Panel().GetActionApplyEffect()->click();
    // This way switches to the colours before Done, so the editor reopens there. ThroughAnotherTab
    // makes the same switch only after reopening, which leaves the image page while the editor is
    // open.
    if (GetParam().way == BackToThePage::LeftOnAnotherTab)
        Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    Panel().GetActionDone()->click();
    ASSERT_FALSE(Window().isVisible());

    // The editor opens again on the page it was left on.
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    if (GetParam().way == BackToThePage::ThroughAnotherTab)
        Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    // For Reopened nothing is clicked, so the editor itself has to bring back the image page with
    // its watermark.
    if (GetParam().way != BackToThePage::Reopened) {
        Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
        Panel().GetWatermarkPage()->GetImageButton()->click();
    }
    pictureDrawn();
    ASSERT_EQ(coordinator->GetCurrentEffect(), GUI_EFFECT_WATERMARK);
    EXPECT_TRUE(coordinator->IsEffectEditMode());
    const auto* presenter = dynamic_cast<ImageWatermarkEffectPresenter*>(coordinator->GetPresenter());
    ASSERT_TRUE(presenter);
    // The right page alone is not enough: its presenter must also be active and its item rendered,
    // or the mark would be there without a frame to drag.
    EXPECT_TRUE(presenter->IsActive()) << "the overlay with its frame is shown";
    EXPECT_TRUE(presenter->GetItem().IsRendered());
    // Where the file will have it.
    const QRectF shown = presenter->GetItem().GetRelativeFrame(), kept = Panel().GetWatermarkSettingsWidget()->GetFrame();
    // The item on the picture is compared with the frame held by the settings widget, and that one
    // with the frame from before Done. So both a shifted display and a lost position are noticed.
    EXPECT_NEAR(shown.center().x(), kept.center().x(), 0.01);
    EXPECT_NEAR(shown.center().y(), kept.center().y(), 0.01);
    EXPECT_NEAR(placedAt.center().x(), kept.center().x(), 0.01) << "where it was left";
    EXPECT_NEAR(placedAt.center().y(), kept.center().y(), 0.01) << "where it was left";
    // The net is built again for the page; the first picture of the new stream is drawn.
    coordinator->OnPlayerVideoStreamChanged();
    emit player->GetVideoWindow()->imageDrawBegin();
    QCoreApplication::processEvents();
    // The frame's dashed white line and its corner grips are in the overlay the player draws.
    const QImage overlay = player->GetVideoWindow()->CurrentOverlay();
    ASSERT_FALSE(overlay.isNull()) << "an overlay over the picture";
    // The frame may lie between pixels, so it is rounded outwards to whole ones before pixels are
    // looked up along its edge.
    const QRect frame = presenter->GetItem().GetSceneFrame().toAlignedRect();
    ASSERT_TRUE(overlay.rect().contains(frame)) << "overlay " << overlay.width() << "x" << overlay.height();
    // A line between pixels is drawn into both rows: light, if not wholly opaque.
    auto whiteAt = [&](QPoint p) {
        // QImage::pixel is not valid outside the image, and the search around a corner may step
        // over the overlay's edge.
        if (!overlay.rect().contains(p))
            return false;
        // The colour comes back without the alpha multiplied in, so a half-transparent white line
        // still reads as white and only its alpha is lower.
        const QRgb c = overlay.pixel(p);
        return qAlpha(c) > 100 && qRed(c) > 180 && qGreen(c) > 180 && qBlue(c) > 180;
    };
    // Takes the neighbouring rows in as well, since rounding may put the line one row off.
    auto whiteNear = [&](int x, int y) { return whiteAt({x, y - 1}) || whiteAt({x, y}) || whiteAt({x, y + 1}); };
    int white = 0;
    // Stops 8 pixels short of either end, so the corner grips are not counted as part of the line.
    for (int x = frame.left() + 8; x < frame.right() - 8; ++x)
        white += whiteNear(x, frame.top()) ? 1 : 0;
    // A dashed line has gaps, so a share is enough. For a frame 80 pixels wide, 63 columns are
    // examined and more than 20 of them must be white.
    EXPECT_GT(white, frame.width() / 4) << "dashed frame along the top";
    int grip = 0;
    // Looks at seven columns around the left edge, just below the top line. The frame's own edge,
    // drawn between pixels, colours about two of them, so more than two white ones mean something
    // wider: the grip.
    for (int d = -3; d <= 3; ++d)
        grip += whiteNear(frame.left() + d, frame.top() + 2) ? 1 : 0;
    EXPECT_GT(grip, 2) << "a corner grip";
    Panel().GetActionDone()->click();
}

// The three ways back are run on an untouched picture, and two of them again on a cropped and
// turned one. The row's name becomes the test's name, so it must stay unique.
INSTANTIATE_TEST_SUITE_P(All, WatermarkAfterReopen,
                         testing::Values(ReopenRow{"Reopened", BackToThePage::Reopened},
                                         ReopenRow{"ThroughAnotherTab", BackToThePage::ThroughAnotherTab},
                                         ReopenRow{"LeftOnAnotherTab", BackToThePage::LeftOnAnotherTab},
                                         ReopenRow{"ReopenedOnACroppedTurnedItem", BackToThePage::Reopened, true},
                                         ReopenRow{"BackThroughAnotherTabOnACroppedTurnedItem", BackToThePage::ThroughAnotherTab, true}),
                         [](const testing::TestParamInfo<ReopenRow>& p) { return p.param.name; });

}  // namespace
}  // namespace Tavrin::Test
