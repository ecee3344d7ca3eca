// The editor as the program wires it: the top-level mediator over the main window, its
// orchestrator and its player. A crop, a turn and a caption made on their pages are still on
// the Output view's picture after Done and opening the editor again, and an effect taken off
// a row's list is not converted.
#include "support/MouseDrag.h"
#include "CropRotateMedia.h"

#include "Engine/FrameExtractor.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/StreamCopy.h"
#include "Engine/MediaProbe.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"
#include "Transcoder/Runner/JobBuilder.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/ImageWatermarkEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "Gui/SelectionFrame/ImageWatermarkItem.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"
#include "src/Applications/Ostrane/MediaFileListModel.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/Mediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/PlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Details/CutItemCollectionPanel.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/CutPanel.h"
#include "src/Applications/Ostrane/Mediators/MediatorParts.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerController.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"
#include "src/Applications/Ostrane/DragDropListView.h"

#include <QFileInfo>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTemporaryDir>
#include <QToolButton>

namespace Tavrin::Test {
namespace {

using Mode = Converter::UseCases::IPlayerWindowPresenter::PlayerMode;
using Turn = Converter::Adapters::IRotatePanelObserver::EffectType;

// Puts the top-level mediator over the base's window and model, so a test works through the
// buttons and signals the program itself uses. The usual course is to choose a row, emit
// ShowEditor, work on a tab, press Apply and Done, then open the editor again or convert and
// compare. A row has to be chosen before ShowEditor, since the player takes its item from the
// list.
class EditorThroughTheWindow : public testing::Test, public OrchestratorFixture {
protected:
    // The factory hands over a real Transcoder on the base's model, because several tests convert
    // and then read the written file.
    EditorThroughTheWindow()
        : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); }, {}, {}, nullptr, false)
    {
        // Conversions here end unattended, so neither a sound nor a folder window may follow them.
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // With "same as source" off, the results go into the temporary folder instead of landing
        // beside the clips.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        // The callbacks stand in for message boxes and questions, which would otherwise wait for
        // somebody to answer. They capture this, so the mediator must not outlive the fixture's
        // members.
        MediatorParts parts;
        parts.transcoder = m_collaborators;
        parts.player.player.settings = m_settings;
        parts.player.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        parts.player.effects.askApply = [] { return 0; };
        parts.player.effects.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        m_top = std::make_unique<Mediator>(m_window, m_model, nullptr, ioPath(), nullptr, &parts);
        m_orchestrator = m_top->GetTranscoderMediator();
    }
    ~EditorThroughTheWindow() override
    {
        // Members are destroyed in reverse order, so left to itself alerts would go before m_top,
        // whose callbacks append to it. The mediator is therefore dropped first, and events still
        // queued are delivered while the base's window and model exist.
        m_top.reset();
        QCoreApplication::processEvents();
    }

    // The clip in the list, its row clicked.
    uint32_t GivenRowChosen(const QString& path)
    {
        // A clip that fails to load gives an empty list. The expectation records that, and uid 0
        // is used instead of calling back() on an empty container.
        const auto uids = GivenLoadedItems({path});
        EXPECT_FALSE(uids.empty());
        const uint32_t uid = uids.empty() ? 0 : uids.back();
        MediaFileListModel* rows = m_orchestrator->GetListModel();
        const QModelIndex row = rows->GetIndexByUid(uid);
        if (m_window.GetListView()->currentIndex() == row)
            m_window.GetListView()->setCurrentIndex({});
        // A view announces a change only when the index differs, so a row that is already current
        // is cleared just before. This call then counts as a new choice in both cases.
        m_window.GetListView()->setCurrentIndex(row);
        // The choice must have reached the player already, without waiting, because callers open
        // the editor straight after this.
        EXPECT_EQ(Players().GetCurrentUid(), uid);
        return uid;
    }
    // These shortcuts go through m_top at each call and keep nothing. They dereference what they
    // get, so they are valid only while the mediator exists and its player parts are built.
    PlayerMediator& Players() { return *m_top->GetPlayerMediator(); }
    PlayerWidget& Window() { return *Players().GetPlayerWindow(); }
    EffectsWidget& Panel() { return *Window().GetEffectsWidget(); }
    PlayerController& Player() { return *Players().GetPlayerController(); }
    Player::VideoPlaybackOpenglWindow& Video() { return *Player().GetVideoWindow(); }
    // The click takes the same way as the user's, so the toolbar marks the button and the editor
    // switches with it. The id has to be one the toolbar has a button for, as the result is not
    // checked.
    void Tab(const std::string& id) { Window().GetEffectsToolBar()->GetButton(id)->click(); }
    PlayerControlPanel& Controls() { return *Window().GetPlayerPlaybackControlPanelFromPlayer(); }

    // The window reports where it drew the picture.
    void PictureAt(const QRect& rect)
    {
        // The signal is sent by hand so that the picture's rectangle is known, whatever size the
        // window really has. Events are then processed so that queued receivers have the rectangle
        // before the test goes on.
        emit Video().imageSizeChange(rect);
        QCoreApplication::processEvents();
    }
    QRectF CropFrameInScene()
    {
        // Without an overlay view the loop runs over an empty list and a null rectangle comes
        // back. Otherwise the first crop frame found is mapped from its own coordinates to the
        // scene's, which the test uses directly as mouse positions over the video.
        Converter::SelectionFrameWidget* view = Player().GetEffectCoordinator()->GetOverlayView();
        for (QGraphicsItem* item : view ? view->scene()->items() : QList<QGraphicsItem*>{})
            if (auto* frame = dynamic_cast<Converter::Details::CropFrameItem*>(item))
                return frame->mapRectToScene(frame->GetSelectionFrameRect());
        return {};
    }
    void Drag(const QPointF& from, const QPointF& to) { Tavrin::Test::DragWithMouse(Video(), from, to); }

    // Converted files go to m_out, and caption and watermark pictures to m_pictures. Both folders
    // are deleted with the fixture, so results have to be read within the test.
    QTemporaryDir m_out, m_pictures;
    std::unique_ptr<Mediator> m_top;
    QStringList alerts;
};

// Light pixels in a row band of the picture: the caption's letters on the red.
int LightPixels(const QImage& picture, int fromRow, int toRow)
{
    // Pure red has next to no green or blue, so only whitish pixels pass both limits. The band is
    // clipped to the picture: rows -5 to 500 of a picture 160 high are read as 0 to 159, and a
    // null picture gives 0.
    int light = 0;
    for (int y = std::max(0, fromRow); y < std::min(picture.height(), toRow); ++y)
        for (int x = 0; x < picture.width(); ++x)
            light += qGreen(picture.pixel(x, y)) > 200 && qBlue(picture.pixel(x, y)) > 200 ? 1 : 0;
    return light;
}

TEST_F(EditorThroughTheWindow, ReopeningTheEditorShowsTheOutputWithItsCropTurnAndCaption)
{
    const uint32_t uid = GivenRowChosen(QuadrantClip());
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());

    // Turned clockwise, then the red top left quarter framed on the source and applied.
    Tab(GUI_EFFECT_CROP);
    // The clip's 320x240 picture is placed at the origin at its own size, so positions in the
    // window equal pixels of the source.
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Panel().GetCropSettingsWidget()->GetRotatePanel()->GetButton(Turn::RotateClockwise)->click();
    // The crop is framed on the unturned source, so the player goes to input mode after the turn
    // and the rectangle is reported again. The drag targets below are then source pixels.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::InputMode);
    PictureAt(picture);
    // Each drag starts one pixel inside a corner so that the press lands on the frame. The frame
    // is read again for the second drag because the first one has moved it; it ends up spanning
    // (0, 0) to (160, 120).
    Drag(CropFrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Drag(CropFrameInScene().bottomRight() - QPointF(1, 1), QPointF(160, 120));
    Panel().GetActionApplyEffect()->click();
    // A caption, applied; then left on another tab, where nothing is left out of the picture.
    Tab(GUI_EFFECT_WATERMARK);
    // The folder is set before any text is typed, so the caption's picture is written into the
    // temporary folder. Captions share the watermark's tab, hence the tab is opened first and the
    // captions editor activated after it.
    Panel().GetCaptionsWidget()->SetPictureFolder(m_pictures.path());
    Players().GetEffectMediator()->GetEffectController()->ActivateEditor(GUI_EFFECT_CAPTIONS);
    Panel().GetCaptionsWidget()->GetTextEdit()->setPlainText("HELLO HELLO");
    Panel().GetActionApplyEffect()->click();
    Tab(GUI_EFFECT_ADJUST_COLORS);
    Panel().GetActionDone()->click();
    ASSERT_FALSE(Window().isVisible());
    // The quarter is 160x120 in the source; a clockwise turn swaps its sides, which gives 120x160.
    const QSize edited(120, 160);

    // Opened again from the list on the same row.
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    ASSERT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput);
    // The window keeps its last picture until the new net's first one comes: wait for that.
    auto captioned = [&](const QImage& seen) {
        // The size is compared first, so a picture without the crop or the turn is refused before
        // its pixels are counted. More than 8 light pixels then mean that letters were drawn on
        // the red.
        return seen.size() == edited && LightPixels(seen.convertToFormat(QImage::Format_RGB32), 0, edited.height()) > 8;
    };
    EXPECT_TRUE(WaitUntil([&] { return captioned(Video().CurrentPicture()); }, 30000))
        << "the Output view's picture is " << Video().CurrentPicture().width() << "x" << Video().CurrentPicture().height();
    const QImage shown = Video().CurrentPicture().convertToFormat(QImage::Format_RGB32);
    // High red with low green rules out the white letters as well as a white or green area, so the
    // crop really took the red quarter.
    EXPECT_TRUE(qRed(shown.pixel(10, 10)) > 200 && qGreen(shown.pixel(10, 10)) < 60) << "the red quarter only";

    // The file holds the same.
    Panel().GetActionDone()->click();
    // The conversion starts through the main window's signal, so it uses what the editor stored in
    // the item and not the state of the preview.
    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
    Engine::FrameExtractor extractor;
    extractor.Open(m_model.GetItemByUid(uid)->GetOutputPath());
    const QImage written = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    // The written frame has to pass the same size and caption check as the preview, which ties the
    // Output view to the file.
    ASSERT_EQ(written.size(), edited);
    EXPECT_TRUE(captioned(written));
}

// The picture of the player's window at its last paint: what the user sees.
struct PaintedPicture : QObject {
    // The filter is installed on the window it reads from, so this object must be created after
    // the window and must not be used once the window is gone.
    explicit PaintedPicture(Player::VideoPlaybackOpenglWindow& window) : window(window) { window.installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A filter runs before the window handles the event, so the picture kept is the one held
        // as the paint begins. Returning false lets the window go on and paint.
        if (event->type() == QEvent::Paint)
            shown = window.CurrentPicture();
        return false;
    }
    Player::VideoPlaybackOpenglWindow& window;
    // Stays null until the first paint after the filter was installed, which tells "nothing
    // painted yet" from a black picture.
    QImage shown;
};

// Two seconds of black, then two of white: where the player is shows in the picture.
QString BlackThenWhite(const QString& folder)
{
    // Both halves have 50 frames at 25 a second, so the change from black to white comes at 2 s. A
    // group of 25 frames puts a key frame at least once a second, which keeps seeks short.
    const QString path = QDir(folder).filePath("BlackThenWhite.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "color=c=black:size=160x120:rate=25:duration=2[a];color=c=white:size=160x120:rate=25:duration=2[b];"
                            "[a][b]concat=n=2:v=1:a=0",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "25", path});
    // The wait also fails when ffmpeg could not be started. The path is returned even then, with
    // the failure recorded here.
    EXPECT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0);
    return path;
}

TEST_F(EditorThroughTheWindow, ReopenedOnAVisualEffectThePictureFollowsSeeks)
{
    QTemporaryDir sources;
    GivenRowChosen(BlackThenWhite(sources.path()));
    emit m_window.ShowEditor();
    Tab(GUI_EFFECT_EFFECTS);
    Panel().GetEffectsSettingsWidget()->GetPreview(GUI_EFFECT_WHITE_BLACK)->click();
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    ASSERT_FALSE(Window().isVisible());

    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    // Created after the second opening, so pictures painted during the first one cannot satisfy
    // the checks.
    PaintedPicture painted(Video());
    auto grey = [&] {
        const QImage& seen = painted.shown;
        // A missing picture gives -1, which fails both the "above 200" and the "0 to 49" test, so
        // neither wait can end before something was painted.
        return seen.isNull() ? -1 : qGray(seen.convertToFormat(QImage::Format_RGB32).pixel(seen.width() / 2, seen.height() / 2));
    };
    for (const PlayerViewMode mode : {PlayerViewModeOutput, PlayerViewModeInput}) {
        SCOPED_TRACE(mode == PlayerViewModeOutput ? "Output view" : "Input view");
        emit Window().PlayerViewModeChecked(mode);
        ASSERT_EQ(Player().GetPlayerViewMode(), mode);
        Player().PausePlayback();
        // Playback is paused first so that the position stays in the half under test: 3 s lies in
        // the white half and 0.5 s in the black one. Each pass ends on black, so the next view
        // cannot pass its white check with a picture left over from the last.
        Controls().SeekTo(3000000);
        EXPECT_TRUE(WaitUntil([&] { return grey() > 200; }, 10000)) << "the white half at 3 s; grey " << grey();
        Controls().SeekTo(500000);
        EXPECT_TRUE(WaitUntil([&] { return grey() >= 0 && grey() < 50; }, 10000)) << "the black half at 0.5 s; grey " << grey();
    }
    Panel().GetActionDone()->click();
}

// The tab the editor opens on is the one marked: Trim on a first opening, the last tab used
// when it opens again.
TEST_F(EditorThroughTheWindow, TheEditorOpensWithItsTabMarked)
{
    QTemporaryDir sources;
    GivenRowChosen(BlackThenWhite(sources.path()));
    auto marked = [&] {
        // All marked ids are gathered, not just the first, so comparing with a one-entry list
        // fails both when no tab is marked and when two are.
        QStringList ids;
        for (const std::string& id : {GUI_EFFECT_ADJUST_AUDIO, GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_EFFECTS, GUI_EFFECT_SUBTITLES,
                                      GUI_EFFECT_WATERMARK, GUI_EFFECT_CROP, GUI_EFFECT_TRIM})
            if (Window().GetEffectsToolBar()->GetButton(id)->isChecked())
                ids << QString::fromStdString(id);
        return ids;
    };
    emit m_window.ShowEditor();
    EXPECT_EQ(marked(), QStringList{QString::fromStdString(GUI_EFFECT_TRIM)});
    Tab(GUI_EFFECT_EFFECTS);
    Panel().GetActionDone()->click();
    emit m_window.ShowEditor();
    EXPECT_EQ(marked(), QStringList{QString::fromStdString(GUI_EFFECT_EFFECTS)});
    Panel().GetActionDone()->click();
}

// "Changes applied successfully" says what Apply did only until the next change.
TEST_F(EditorThroughTheWindow, TheAppliedNoteGoesWithTheNextUnappliedChange)
{
    QTemporaryDir sources;
    GivenRowChosen(BlackThenWhite(sources.path()));
    emit m_window.ShowEditor();
    Tab(GUI_EFFECT_EFFECTS);
    auto* page = Panel().GetEffectsSettingsWidget();
    page->GetPreview(GUI_EFFECT_WHITE_BLACK)->click();
    Panel().GetActionApplyEffect()->click();
    // Visibility is asked relative to the panel, so the answer depends on the label and not on
    // whether the window is on screen.
    EXPECT_TRUE(Panel().GetAppliedLabel()->isVisibleTo(&Panel())) << "after Apply";
    // Picking another effect must enable Apply and hide the note at the same time; otherwise the
    // note would speak for a change that is not applied.
    page->GetPreview(GUI_EFFECT_VIGNETTE)->click();
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isEnabled());
    EXPECT_FALSE(Panel().GetAppliedLabel()->isVisibleTo(&Panel())) << "after a change not applied";
    Panel().GetActionApplyEffect()->click();
    EXPECT_TRUE(Panel().GetAppliedLabel()->isVisibleTo(&Panel())) << "after the second Apply";
    Panel().GetActionDone()->click();
}

// The watermark's transparency typed in is the one shown when the editor opens again.
class WatermarkTransparencyTyped : public EditorThroughTheWindow, public testing::WithParamInterface<int> {};

TEST_P(WatermarkTransparencyTyped, IsShownAgainAfterReopening)
{
    QTemporaryDir sources;
    GivenRowChosen(BlackThenWhite(sources.path()));
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString mark = m_pictures.filePath("mark.png");
    ASSERT_TRUE(white.save(mark));
    emit m_window.ShowEditor();
    Tab(GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    Panel().GetWatermarkSettingsWidget()->SetImagePath(mark);
    // The same counter is read again after the reopening, so the test relies on the page being
    // kept and refilled, not built anew.
    QSpinBox* counter = Panel().GetWatermarkSettingsWidget()->GetTransparencyCounter();
    counter->setFocus();
    // Selecting the old value makes the typed digits replace it; with 50 typed they would
    // otherwise be added to the digits already there. Return then commits the entry.
    counter->selectAll();
    QTest::keyClicks(counter, QString::number(GetParam()));
    QTest::keyClick(counter, Qt::Key_Return);
    // Checked before Apply, so that a mismatch after the reopening points to storing or restoring
    // and not to the typing.
    ASSERT_EQ(counter->value(), GetParam());
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    emit m_window.ShowEditor();
    ASSERT_EQ(Players().GetEffectMediator()->GetEffectController()->GetActivatedEditorId(), GUI_EFFECT_WATERMARK);
    EXPECT_EQ(counter->value(), GetParam());
    // Slider and counter show one value, so restoring only one of them is a failure too.
    EXPECT_EQ(Panel().GetWatermarkSettingsWidget()->GetTransparencySlider()->value(), GetParam());
    Panel().GetActionDone()->click();
}

// One value near each end of the percentage and one in the middle. Test names may hold only
// letters, digits and underscores, so the rows are called Typed1, Typed50 and Typed99.
INSTANTIATE_TEST_SUITE_P(Percent, WatermarkTransparencyTyped, testing::Values(1, 50, 99),
                         [](const testing::TestParamInfo<int>& row) { return "Typed" + std::to_string(row.param); });

// A trim alone, from a key frame, with the lossless conversion on, after a look at every
// tab: the row is copied, its packets the source's from there on.
TEST_F(EditorThroughTheWindow, ATrimAloneFromAKeyFrameIsCopied)
{
    QTemporaryDir sources;
    SetSetting(Settings::losslessConversion, true);
    m_model.SetLosslessConversionEnabled(true);
    ChoosePreset("mp4_h264_original");
    // H.264 and AAC with a key frame every second, as the "original" preset writes them.
    const QString clip = MakeMedia("keyed.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=4", "-f", "lavfi", "-i",
                                                 "sine=frequency=440:sample_rate=48000:duration=4", "-c:v", "libx264", "-preset",
                                                 "ultrafast", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0", "-c:a", "aac",
                                                 "-ac", "2", "-shortest"});
    const uint32_t uid = GivenRowChosen(clip);
    emit m_window.ShowEditor();
    // Merely looking at a tab must not leave an effect on the item, since that would rule out a
    // copy. Trim comes last, so the cut is made with its tab open.
    for (const std::string& id : {GUI_EFFECT_ADJUST_AUDIO, GUI_EFFECT_ADJUST_COLORS, GUI_EFFECT_EFFECTS, GUI_EFFECT_SUBTITLES,
                                  GUI_EFFECT_WATERMARK, GUI_EFFECT_CROP, GUI_EFFECT_TRIM})
        Tab(id);
    Player().PausePlayback();
    // The timeline's handle moved to 2 s, the second key frame, as a drag leaves it.
    auto* timeline = Controls().Timeline();
    // ValueOfTime takes milliseconds while the playback position is in microseconds, so 2000 has
    // to come back as exactly 2000000. Any rounding would move the cut off the key frame.
    timeline->setValue(timeline->ValueOfTime(2000));
    ASSERT_EQ(timeline->GetPlaybackPosition(), 2000000);
    Players().GetCutPanel()->GetCutControls()->Button(1)->click();  // the scissors
    // The cut at 2 s gives two rows, 0 to 2 s and 2 to 4 s. Deleting the first leaves the second
    // as the single kept span checked below.
    auto rows = Players().GetCutPanel()->GetSegmentPanel()->Rows();
    ASSERT_EQ(rows.size(), 2u);
    rows[0]->Button(Converter::Details::CutItemCollectionDelegate::Delete)->click();
    Panel().GetActionDone()->click();
    const auto item = m_model.GetItemByUid(uid);
    ASSERT_EQ(Runner::ItemKeptSpans(*item).size(), 1u);
    // The capability kinds are worked out off the GUI thread.
    EXPECT_TRUE(WaitUntil([&] { return item->GetTranscodingFeatures() == TranscodingFeatureNoReencoding; }, 10000))
        << "the row tells a copy";

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return item->GetStatus() == DataItemStatusFinished; }, 120000));
    EXPECT_EQ(item->GetUsedAcceleration(), 1u) << "copied";
    // Four seconds at 25 frames make 100 packets, and the 50 before the cut are dropped. Equal
    // checksums for the remaining 50 show that the video was copied, as encoding it again would
    // change the packets.
    const auto source = PacketChecksums(clip, "video");
    ASSERT_EQ(source.size(), 100u);
    EXPECT_EQ(PacketChecksums(item->GetOutputPath().toQString(), "video"), std::vector<std::string>(source.begin() + 50, source.end()));
}

TEST_F(EditorThroughTheWindow, AWatermarkReopensWithItsFrameAndGripsOnThePicture)
{
    GivenRowChosen(QuadrantClip());
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    const QString mark = m_pictures.filePath("mark.png");
    ASSERT_TRUE(white.save(mark));
    const QRect picture(0, 0, 320, 240);
    emit m_window.ShowEditor();
    Tab(GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    // The rectangle is reported before the image is chosen, so the watermark is laid out on a
    // picture of known place and size.
    PictureAt(picture);
    Panel().GetWatermarkSettingsWidget()->SetImagePath(mark);
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    PictureAt(picture);
    PlayerEffectCoordinator* coordinator = Player().GetEffectCoordinator();
    ASSERT_EQ(coordinator->GetCurrentEffect(), GUI_EFFECT_WATERMARK);
    // The cast gives null for any other kind of presenter, so the assertion covers both the kind
    // and whether it is active.
    const auto* presenter = dynamic_cast<ImageWatermarkEffectPresenter*>(coordinator->GetPresenter());
    ASSERT_TRUE(presenter && presenter->IsActive());
    // The stream change and the start of drawing are triggered by hand, so the overlay can be read
    // without waiting for the player to deliver a frame.
    coordinator->OnPlayerVideoStreamChanged();
    emit Video().imageDrawBegin();
    QCoreApplication::processEvents();
    const QImage overlay = Video().CurrentOverlay();
    ASSERT_FALSE(overlay.isNull());
    // Rounded outwards to whole pixels, so the frame's fractional edges count as inside when
    // pixels beside it are sought.
    const QRect frame = presenter->GetItem().GetSceneFrame().toAlignedRect();
    // The four grips stand out of the picture's corners: opaque pixels beside the picture
    // where, without them, only the frame's thin line would be.
    for (const QPoint corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // The 9x9 square around a corner has 25 pixels inside the frame and 56 outside. Only
        // nearly opaque ones outside count, and the overlay's bounds are checked before a pixel is
        // read because a corner may lie at its edge.
        int grip = 0;
        for (int y = corner.y() - 4; y <= corner.y() + 4; ++y)
            for (int x = corner.x() - 4; x <= corner.x() + 4; ++x)
                if (!frame.contains(x, y) && overlay.rect().contains(x, y) && qAlpha(overlay.pixel(x, y)) > 200)
                    ++grip;
        EXPECT_GT(grip, 6) << "a grip at " << corner.x() << "," << corner.y();
    }
    Panel().GetActionDone()->click();
}

TEST_F(EditorThroughTheWindow, AnEffectTakenOffTheRowsListIsNotConverted)
{
    QTemporaryDir sources;
    const QString grey = sources.filePath("Grey.mp4");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=0x808080:size=320x240:rate=25:duration=1",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", grey});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0);
    const uint32_t uid = GivenRowChosen(grey);
    emit m_window.ShowEditor();
    Tab(GUI_EFFECT_ADJUST_COLORS);
    Panel().GetAdjustVideoSettingsWidget()->GetUi().brightnessSlider->setValue(120);
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    // Steps must exist at this point, or the empty list after the removal would prove nothing.
    ASSERT_FALSE(Runner::ItemVideoSteps(*m_model.GetItemByUid(uid), 320, 240).empty());

    // The row's applied-effects list asks to remove the colour adjustment.
    emit m_orchestrator->GetListModel()->RemoveEffects(uid, {GUI_EFFECT_ADJUST_COLORS});
    // Checked without waiting: the removal has to be complete when the signal returns, so that a
    // conversion started right away does not include the effect.
    EXPECT_TRUE(Runner::ItemVideoSteps(*m_model.GetItemByUid(uid), 320, 240).empty());

    emit m_window.ConvertStartClicked();
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
    Engine::FrameExtractor extractor;
    extractor.Open(m_model.GetItemByUid(uid)->GetOutputPath());
    const QImage frame = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(frame.isNull());
    // The source is a flat 128, so the middle pixel may lie between 116 and 140; the margin covers
    // losses from colour conversion and encoding.
    EXPECT_NEAR(qGray(frame.pixel(160, 120)), 128, 12) << "the source's grey, not brightened";
}

// Closing the player window while the Trim tab is open, with a fragment marked, closes the
// editor cleanly; the editor opens again on the same item.
TEST_F(EditorThroughTheWindow, ClosingThePlayerWithTheTrimTabOpenLeavesAWorkingEditor)
{
    const uint32_t uid = GivenRowChosen(QuadrantClip());
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    Tab(GUI_EFFECT_TRIM);
    // The position is half a second in, and the scissors at that point leave a cut pending when
    // the window is closed.
    Window().GetPlayerPlaybackControlPanelFromPlayer()->SetPlaybackPosition(500000);
    Players().GetCutPanel()->GetCutControls()->Button(1)->click();
    // Closed through the window itself and not with Done, so the editor has to finish its work
    // from the close event.
    Window().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window().isVisible());
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    EXPECT_EQ(Players().GetCurrentUid(), uid);
    // The second round closes from the same tab without a new cut, which shows that the first
    // close left the editor usable.
    Tab(GUI_EFFECT_TRIM);
    Window().close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Window().isVisible());
}

// Done with "As separate files" replaces the item in the list by its kept fragments.
TEST_F(EditorThroughTheWindow, SeparateFilesReplaceTheItemInTheListByItsFragments)
{
    const uint32_t uid = GivenRowChosen(QuadrantClip());
    // Read now because the item is gone from the model once its parts replace it.
    const std::int64_t half = m_model.GetItemByUid(uid)->GetSourceDuration() / 2;
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());
    Tab(GUI_EFFECT_TRIM);
    Window().GetPlayerPlaybackControlPanelFromPlayer()->SetPlaybackPosition(half);
    Players().GetCutPanel()->GetCutControls()->Button(1)->click();
    // The button is found by its object name, and a null result stops the test before the click.
    auto* separate = Players().GetCutPanel()->GetSegmentPanel()->findChild<QRadioButton*>("separateSaveButton");
    ASSERT_TRUE(separate);
    separate->click();
    Window().close();  // Done
    QCoreApplication::processEvents();
    // The list hears of the engine's changes through queued calls.
    MediaFileListModel* list = m_orchestrator->GetListModel();
    // Both conditions are needed: two rows could also be the original with a single part.
    EXPECT_TRUE(WaitUntil([&] { return list->GetItemCount() == 2 && !list->GetIndexByUid(uid).isValid(); }))
        << "the parts alone are listed: " << list->GetItemCount();
    EXPECT_EQ(m_model.GetItemCount(), 2u);
    EXPECT_EQ(m_model.GetItemByUid(uid), nullptr) << "the original would be converted whole besides its parts";
    for (std::size_t i = 0; i < 2; ++i) {
        const auto part = m_model.GetItemByIndex(i);
        ASSERT_TRUE(part);
        // Each part may exceed half the source by a tenth of a second, in microseconds, to allow
        // for where the cut falls. A part still holding the whole clip would fail.
        EXPECT_LE(part->GetDestinationDuration(false), half + 100000) << i;
    }
}

// The player's title names the played file again after a change of the interface language,
// whatever the window's own retranslation did to it.
TEST_F(EditorThroughTheWindow, AChangeOfLanguageNamesThePlayedFileAgain)
{
    GivenRowChosen(QuadrantClip());
    emit m_window.ShowPlayer();
    ASSERT_TRUE(Window().isVisible());
    const QString title = QFileInfo(QuadrantClip()).fileName();
    ASSERT_EQ(Window().windowTitle(), title);
    // Clearing the title imitates a retranslation that loses it, so the last check can pass only
    // if the locale change sets the name again.
    Window().setWindowTitle(QString());
    m_top->OnLocaleChanged("en_US");
    EXPECT_EQ(Window().windowTitle(), title);
}

}  // namespace
}  // namespace Tavrin::Test
