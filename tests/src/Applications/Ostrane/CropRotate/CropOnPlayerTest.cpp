// The Crop tab in the player window, from the row's Edit to the converted file: the tab
// shows its panels over the source picture with the crop frame on the player's overlay
// scene, the frame follows the picture wherever the window puts it, dragging it on the
// video changes the panel and the item's crop, and Apply leads to a file of that part, turned
// when a turn was chosen.
#include "support/MouseDrag.h"
#include "CropRotateMedia.h"

#include "Engine/FrameExtractor.h"
#include "Player/IVideoRenderer.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsEffectTranspose.h"
#include "Transcoder/Runner/Transcoder.h"
#include "Transcoder/Runner/ViewStreams.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/AdjustVideoSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CropSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerController.h"
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerWindowPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropArea/CropFrameItem.h"
#include "src/Applications/Ostrane/Features/Crop/Details/CropPanel/CropPanel.h"
#include "src/Applications/Ostrane/Features/Rotate/Details/RotatePanel.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Player/PlayerController.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QCheckBox>
#include <QGraphicsScene>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace Tavrin::Test {
namespace {

using Mode = Converter::UseCases::IPlayerWindowPresenter::PlayerMode;
using Turn = Converter::Adapters::IRotatePanelObserver::EffectType;

// Looks only at the last video edit stream, so a crop held by an earlier stream is not seen. Gives
// null when the item has no edit streams or the last one has no crop settings.
std::shared_ptr<Proc::SettingsEffectCrop> CropOf(const DataItem& item)
{
    const auto streams = item.GetVideoEditStreams();
    return streams.empty() ? nullptr
                           : std::dynamic_pointer_cast<Proc::SettingsEffectCrop>(
                                 streams.back()->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, GUI_EFFECT_CROP));
}

// No crop comes back as a null QRect, so the tests can tell "not cropped" with isNull() instead of
// comparing numbers. A rectangle is in source pixels: left, top, width, height.
QRect CropRect(const DataItem& item)
{
    const auto crop = CropOf(item);
    return crop ? QRect(crop->GetLeft(), crop->GetTop(), crop->GetWidth(), crop->GetHeight()) : QRect();
}

// Asks ffprobe, a separate program, for the first video stream's size, so the check does not rest
// on the engine that wrote the file. It has to be on the PATH. A timeout, a failed exit or
// unexpected output gives an invalid QSize, which then fails the caller's comparison.
QSize FfprobeSize(const QString& path)
{
    QProcess p;
    // The csv options drop the section name and put an x between the fields, so a 160 by 120 file
    // prints "160x120", the form split below.
    p.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height", "-of", "csv=p=0:s=x", path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    const QStringList wh = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split('x');
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// Which of the source's four colours a decoded pixel is nearest to.
std::string ColourName(QRgb c)
{
    const std::vector<std::pair<std::string, QColor>> named{
        {"red", QColor(255, 0, 0)}, {"lime", QColor(0, 255, 0)}, {"blue", QColor(0, 0, 255)}, {"yellow", QColor(255, 255, 0)}};
    std::string best;
    // Above any possible distance: the largest is 3 * 255 * 255 = 195075, so the first colour
    // always replaces it.
    int bestDistance = 1 << 30;
    for (const auto& [name, n] : named) {
        // Squared distance over the three channels. A washed-out (200, 180, 40) is 3025 + 5625 +
        // 1600 = 10250 from yellow but 37025 from red, so it still counts as yellow.
        const int d = (qRed(c) - n.red()) * (qRed(c) - n.red()) + (qGreen(c) - n.green()) * (qGreen(c) - n.green())
                      + (qBlue(c) - n.blue()) * (qBlue(c) - n.blue());
        // On a tie the earlier entry stays: black is equally far from red, lime and blue and is
        // reported as "red". A named colour therefore means "nearest", not "close".
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    return best;
}

// Mixed in beside testing::Test or testing::TestWithParam, so plain and parameterised tests share
// one setup. Tests act through the window's own buttons and mouse, then compare the editor's
// working copy of the item with the copy in m_model.
class CropOnPlayer : public OrchestratorFixture {
protected:
    // The factory hands the fixture a real Transcoder, so a started conversion writes an actual
    // file that the tests can open.
    CropOnPlayer() : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // Sends converted files to the temporary folder instead of next to the source clip.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        s.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        // Stands in for the question about unapplied edits: it counts how often it was asked and
        // answers 0, which the editor takes as "apply".
        s.effects.askApply = [this] {
            ++asked;
            return 0;
        };
        s.effects.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        mediator->Connect(m_window, *m_mediator);
    }
    // The callbacks given to the mediator capture this and write to alerts and asked. Those
    // members are declared after the mediator and would be destroyed before it, so it is released
    // here while they still exist.
    ~CropOnPlayer()
    {
        mediator.reset();
        // Delivers what the teardown left in the queue while the base fixture's window and model
        // are still there.
        QCoreApplication::processEvents();
    }

    // The quadrant clip in the list, the editor open on it, the Crop tab clicked.
    uint32_t GivenCropTabOpen()
    {
        // The checks in this function are EXPECT, because gtest's ASSERT macros return without a
        // value and would not compile in a function that returns a uid. When loading fails the uid
        // is 0.
        const auto uids = GivenLoadedItems({QuadrantClip()});
        EXPECT_FALSE(uids.empty());
        const uint32_t uid = uids.empty() ? 0 : uids.back();
        // The item has to be current before the editor is asked for, since the ShowEditor signal
        // carries no uid.
        mediator->OnCurrentItemChanged(uid);
        emit m_window.ShowEditor();
        EXPECT_TRUE(Window().isVisible());
        QPushButton* crop = Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP);
        EXPECT_TRUE(crop && crop->isVisible() && crop->isEnabled());
        if (crop)
            crop->click();
        return uid;
    }
    // These accessors go through the mediator on each call and dereference without a null check,
    // so they are usable only while the mediator lives.
    PlayerWidget& Window() { return *mediator->GetPlayerWindow(); }
    EffectsWidget& Panel() { return *Window().GetEffectsWidget(); }
    PlayerController& Player() { return *mediator->GetPlayerController(); }
    PlayerEffectCoordinator& Coordinator() { return *Player().GetEffectCoordinator(); }
    EffectController& Editor() { return *mediator->GetEffectMediator()->GetEffectController(); }
    Player::VideoPlaybackOpenglWindow& Video() { return *Player().GetVideoWindow(); }
    Converter::Details::CropPanel& CropPanel() { return *Panel().GetCropSettingsWidget()->GetCropPanel(); }

    // The window reports where it drew the picture, in device pixels (ratio 1 offscreen).
    void PictureAt(const QRect& rect)
    {
        // Emitted by hand so that a test decides where the picture lies, whatever the window
        // really drew. Call it before reading or dragging the frame; the positions that follow are
        // worked out from this rectangle.
        emit Video().imageSizeChange(rect);
        QCoreApplication::processEvents();
    }
    // Searches the overlay scene by type. Null means there is no overlay view or no crop frame on
    // it, which is how the tests see that a tab change removed the frame.
    Converter::Details::CropFrameItem* Frame()
    {
        Converter::SelectionFrameWidget* view = Coordinator().GetOverlayView();
        if (!view)
            return nullptr;
        for (QGraphicsItem* item : view->scene()->items())
            if (auto* frame = dynamic_cast<Converter::Details::CropFrameItem*>(item))
                return frame;
        return nullptr;
    }
    // The frame's rectangle in scene coordinates, which the tests also use as mouse positions on
    // the video. Without a frame it is an empty rectangle at the origin, so a drag computed from
    // it would start near (0, 0).
    QRectF FrameInScene()
    {
        auto* frame = Frame();
        return frame ? frame->mapRectToScene(frame->GetSelectionFrameRect()) : QRectF();
    }
    void Drag(const QPointF& from, const QPointF& to) { Tavrin::Test::DragWithMouse(Video(), from, to); }
    // The editor's copy, changed by each drag; the model's copy below changes once the edit is
    // applied. Comparing the two tells a pending crop from an applied one.
    QRect WorkingCrop(uint32_t uid) { return CropRect(*Editor().GetItemByUid(uid)); }
    QRect ModelCrop(uint32_t uid) { return CropRect(*m_model.GetItemByUid(uid)); }

    // Converts the item and decodes one frame of the result. The optional size is read by ffprobe,
    // apart from the decoded picture, so the two can be checked against each other. The edits
    // should be applied before the call.
    QImage ConvertedFrame(uint32_t uid, QSize* size = nullptr)
    {
        const QString output = Converted(uid);
        if (size)
            *size = FfprobeSize(output);
        Engine::FrameExtractor extractor;
        extractor.Open(ioPath::from(output));
        return extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    }
    QString Converted(uint32_t uid)
    {
        // Done closes the editor first, then the main window's start signal begins the conversion.
        Panel().GetActionDone()->click();
        emit m_window.ConvertStartClicked();
        // A conversion that does not finish in time is recorded as a failure, but the path is
        // still returned, so the caller's own checks run and fail too.
        EXPECT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
        return m_model.GetItemByUid(uid)->GetOutputPath().toQString();
    }

    // Declared before the mediator, and so removed from disk after it is gone.
    QTemporaryDir m_out;
    std::unique_ptr<PlayerMediator> mediator;
    QStringList alerts;
    int asked = 0;
};

class CropTab : public testing::Test, public CropOnPlayer {};

// Follows one visit to the tab from opening to Done, checking after each step that the presenter
// and the frame come and go together.
TEST_F(CropTab, OpensOnTheSourceWithItsPanelsAndTheFrameOnThePlayersScene)
{
    GivenCropTabOpen();
    auto* page = Panel().GetCropSettingsWidget();
    ASSERT_TRUE(page);
    EXPECT_EQ(Panel().GetStack()->currentWidget(), page);
    EXPECT_EQ(page->objectName(), "effectCropSettingsWidget");
    EXPECT_TRUE(page->isVisible());
    EXPECT_LT(page->GetRotatePanel()->y(), page->GetCropPanel()->y()) << "turns above the crop";
    EXPECT_FALSE(Panel().GetApplyToAllCheckBox()->isVisible()) << "a crop is never copied to other files";
    EXPECT_EQ(Editor().GetActivatedEditorId(), GUI_EFFECT_CROP);
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeInput) << "an uncropped item starts on its source";
    EXPECT_EQ(Coordinator().GetCurrentEffect(), GUI_EFFECT_CROP);
    EXPECT_TRUE(Coordinator().IsEffectEditMode()) << "the video's mouse goes to the frame";
    ASSERT_TRUE(Coordinator().GetCropAreaPresenter());
    ASSERT_TRUE(Frame()) << "the crop frame is on the player's overlay scene";
    EXPECT_EQ(Converter::Adapters::PlayerController::GetInstanse().GetRenderer(), Video().GetRenderer());
    EXPECT_EQ(Converter::Adapters::PlayerWindowPresenter::GetInstanse().GetPlayerMode(), Mode::InputMode);
    // Choosing crop again keeps the frame it has.
    const auto* presenter = Coordinator().GetCropAreaPresenter().get();
    // The same presenter object must remain; a rebuilt one would lose a frame the user had already
    // dragged.
    Coordinator().SetCurrentEffect(GUI_EFFECT_CROP);
    EXPECT_EQ(Coordinator().GetCropAreaPresenter().get(), presenter);

    // Another tab takes the frame away; the way back brings a new one.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    EXPECT_FALSE(Coordinator().GetCropAreaPresenter());
    EXPECT_FALSE(Frame());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP)->click();
    EXPECT_TRUE(Frame());
    Panel().GetActionDone()->click();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(Frame());
}

struct Placement {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores, as gtest requires.
    const char* name;
    QRect picture;  // where the window drew the 320x240 source, device pixels
};

class FramePlacement : public testing::TestWithParam<Placement>, public CropOnPlayer {};

// The same two drags, made relative to the picture, must give the same crop in source pixels
// wherever and however large the picture is drawn.
TEST_P(FramePlacement, TheFrameSitsOnThePictureAndDraggingItCropsThatPart)
{
    const uint32_t uid = GivenCropTabOpen();
    // As a QRectF the right edge is left plus width, so for the 320x240 placement bottomRight() is
    // (320, 240) and center() is (160, 120). A QRect would give (319, 239) and (159, 119).
    const QRectF picture(GetParam().picture);
    PictureAt(GetParam().picture);
    // An uncropped item's frame covers the middle quarter of the picture.
    const QRectF middle(picture.left() + picture.width() / 4, picture.top() + picture.height() / 4, picture.width() / 2,
                        picture.height() / 2);
    // For the picture at (0, 0, 320, 240) this should be (80, 60, 160, 120). One pixel of
    // tolerance is allowed because the window position is scaled.
    const QRectF frame = FrameInScene();
    EXPECT_NEAR(frame.left(), middle.left(), 1.0);
    EXPECT_NEAR(frame.top(), middle.top(), 1.0);
    EXPECT_NEAR(frame.width(), middle.width(), 1.0);
    EXPECT_NEAR(frame.height(), middle.height(), 1.0);
    EXPECT_TRUE(WorkingCrop(uid).isNull()) << "placing the frame is no edit";

    // The lower right corner to the picture's, then the upper left one to its centre: the
    // lower right quarter of the source.
    Drag(frame.bottomRight() - QPointF(1, 1), picture.bottomRight());
    // The label counts source pixels, not window pixels. The frame now runs from a quarter of the
    // picture to its far corner, three quarters of each side: 240 x 180. That is still 4:3, so
    // this drag gives the same result whether or not the ratio is kept.
    EXPECT_EQ(CropPanel().GetResolutionSizeLabel()->text(), "240 x 180");
    // The frame is read again because the first drag changed it. Starting one pixel inside makes
    // the press land on the frame's corner and not beside it.
    Drag(FrameInScene().topLeft() + QPointF(1, 1), picture.center());
    EXPECT_EQ(CropPanel().GetResolutionSizeLabel()->text(), "160 x 120");
    // Worked for the pillarboxed picture, 400 wide at x 100, so 1.25 window pixels to a source
    // pixel: its centre (300, 150) is source ((300 - 100) / 1.25, 150 / 1.25) = (160, 120).
    EXPECT_EQ(WorkingCrop(uid), QRect(160, 120, 160, 120));
    EXPECT_TRUE(ModelCrop(uid).isNull()) << "not applied yet";
    EXPECT_TRUE(Panel().GetActionApplyEffect()->isEnabled());

    // Apply carries the working crop over to the model's item and turns the player to the output.
    Panel().GetActionApplyEffect()->click();
    EXPECT_EQ(ModelCrop(uid), QRect(160, 120, 160, 120));
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput) << "the applied crop is shown";
    EXPECT_TRUE(Panel().GetActionResetEffect()->isEnabled());
}

// Scales of 1, 1.25, 1.5 and 0.5, with no offset, a horizontal one, a vertical one and both. All
// keep the source's 4:3 shape, which is why one expected crop serves every row.
INSTANTIATE_TEST_SUITE_P(All, FramePlacement,
                         testing::Values(Placement{"AtItsSize", QRect(0, 0, 320, 240)}, Placement{"Pillarboxed", QRect(100, 0, 400, 300)},
                                         Placement{"Letterboxed", QRect(0, 45, 480, 360)},
                                         Placement{"Smaller", QRect(37, 21, 160, 120)}),
                         [](const auto& row) { return std::string(row.param.name); });

struct SideDrag {
    const char* name;
    bool keepRatio;
    QRect crop;  // after the right edge went to the picture's right edge
};

class RatioOnDrag : public testing::TestWithParam<SideDrag>, public CropOnPlayer {};

TEST_P(RatioOnDrag, TheRightEdgeWidensTheFrameFreelyOrAtTheKeptRatio)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    QCheckBox* keep = CropPanel().GetKeepAspectRatioCheckBox();
    // A click toggles the box, so it is made only when the state differs from the one the row asks
    // for.
    if (keep->isChecked() != GetParam().keepRatio)
        keep->click();
    ASSERT_EQ(keep->isChecked(), GetParam().keepRatio);
    const QRectF frame = FrameInScene();
    // Pressed at mid-height, so the right side is taken and not a corner. QRect::right() is 319
    // for this picture; adding 1 gives its true edge, 320.
    Drag(QPointF(frame.right() - 1, frame.center().y()), QPointF(picture.right() + 1, frame.center().y()));
    EXPECT_EQ(WorkingCrop(uid), GetParam().crop);
}

// The frame starts as (80, 60, 160, 120), and its right edge going to 320 makes it 240 wide. Free,
// the height stays 120. At the kept 4:3 ratio it becomes 240 * 3 / 4 = 180, grown equally up and
// down around the middle line y = 120, so the top moves to 120 - 90 = 30.
INSTANTIATE_TEST_SUITE_P(All, RatioOnDrag,
                         testing::Values(SideDrag{"Free", false, QRect(80, 60, 240, 120)},
                                         SideDrag{"KeptRatio", true, QRect(80, 30, 240, 180)}),
                         [](const auto& row) { return std::string(row.param.name); });

// The frame has two states: the one being edited in the Input view, and one covering the whole
// picture in the Output view. Switching there and back must not disturb the first.
TEST_F(CropTab, TheOutputViewShowsTheWholePictureAndTheInputViewTheFrameAgain)
{
    GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    const QRectF edited = FrameInScene();
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::OutputMode);
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput);
    EXPECT_EQ(FrameInScene(), QRectF(picture)) << "the output is the crop itself";
    // A drag there changes nothing.
    Drag(QPointF(100, 100), QPointF(150, 150));
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::InputMode);
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeInput);
    // The drag in the Output view began inside this rectangle, where the Input view would have
    // moved the frame, so an exact match shows that it was ignored.
    EXPECT_EQ(FrameInScene(), edited);
}

// Gives the item four edits (trim, brightness, turn, crop) and checks which of them each view
// plays. The picture arrives some time after a view change, so its size and colours are waited
// for.
TEST_F(CropTab, TheInputViewShowsTheOtherEditsAndTheTrimmedLengthWithoutTheCropAndTheTurn)
{
    // The clip lasts a second; its second half is cut away.
    const auto uids = GivenLoadedItems({QuadrantClip()});
    ASSERT_FALSE(uids.empty());
    const uint32_t uid = uids.back();
    // Taken from the loaded file and not assumed, since the real length may differ slightly from
    // one second.
    const int64_t full = m_model.GetItemByUid(uid)->GetMediaInfo().durationUs;
    ASSERT_GT(full, 900000);
    // The interval flagged true is the one removed, leaving 500000 to play. Set on the model's
    // item before it becomes current, so the editor opens on an item already trimmed.
    m_model.GetItemByUid(uid)->SetCutIntervals({{1, 0, 500000, false}, {2, 500000, full, true}});
    mediator->OnCurrentItemChanged(uid);
    emit m_window.ShowEditor();
    ASSERT_TRUE(Window().isVisible());

    // Brightened on its own page, then turned on the Crop tab and a part framed.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    Panel().GetAdjustVideoSettingsWidget()->findChild<QSlider*>("brightnessSlider")->setValue(100);
    // Applied before the tab changes, so the brightness belongs to the item by the time the crop
    // begins.
    Panel().GetActionApplyEffect()->click();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP)->click();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Panel().GetCropSettingsWidget()->GetRotatePanel()->GetButton(Turn::RotateClockwise)->click();
    // Choosing a turn moves the player to the Output view, where the frame can't be dragged, so
    // the Input view has to be asked for before framing.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::InputMode);
    ASSERT_EQ(Player().GetPlayerViewMode(), PlayerViewModeInput);
    PictureAt(picture);
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    // Together with the drag before it this frames the upper left quarter, again 4:3, so it holds
    // with the ratio kept or free.
    Drag(FrameInScene().bottomRight() - QPointF(1, 1), QPointF(160, 120));
    ASSERT_FALSE(WorkingCrop(uid).isEmpty());

    // The view plays the edited item before its crop and turn: trimmed, brightened, at the
    // source's size, so the frame lies on source pixels.
    const auto item = Editor().GetItemByUid(uid);
    EXPECT_EQ(Player().GetDuration(item), 500000);
    ASSERT_TRUE(WaitUntil([&] { return Video().CurrentPicture().size() == QSize(320, 240); }, 30000))
        << "the picture is " << Video().CurrentPicture().width() << "x" << Video().CurrentPicture().height();
    // The red quarter, lighter than the source's red: the brightness is in the picture.
    ASSERT_TRUE(WaitUntil([&] {
        // (80, 60) is the middle of the upper left, red quarter. Brightening lifts its green and
        // blue, which are close to 0 in the source, so both above 60 can only come from the edit.
        const QRgb red = Video().CurrentPicture().convertToFormat(QImage::Format_RGB32).pixel(80, 60);
        return qRed(red) > 230 && qGreen(red) > 60 && qBlue(red) > 60;
    }, 30000)) << "not brightened: " << QColor(Video().CurrentPicture().pixel(80, 60)).name().toStdString();
    // (240, 60) is the middle of the upper right quarter. Had the clockwise turn been played, red
    // would have moved there.
    EXPECT_EQ(ColourName(Video().CurrentPicture().pixel(240, 60)), "lime") << "not turned";

    // The Output view is the edited item whole.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::OutputMode);
    ASSERT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput);
    EXPECT_EQ(Player().GetDuration(item), 500000);
    // The crop is in source pixels, before the turn, so a quarter turn swaps its sides: 160x120 is
    // shown as 120x160. Neither edit has been applied yet; the player follows the working copy.
    const QSize cut = WorkingCrop(uid).size().transposed();
    EXPECT_TRUE(WaitUntil([&] { return Video().CurrentPicture().size() == cut; }, 30000)) << "cropped and turned";

    // Elsewhere the Input view is the source as it is.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::InputMode);
    if (Player().GetPlayerViewMode() == PlayerViewModeInput) {
        EXPECT_EQ(Player().GetDuration(item), full);
        EXPECT_TRUE(WaitUntil([&] {
            const QRgb red = Video().CurrentPicture().convertToFormat(QImage::Format_RGB32).pixel(80, 60);
            // The limit of 40 lies below the 60 asked for above, so one picture can't pass as both
            // brightened and plain.
            return Video().CurrentPicture().size() == QSize(320, 240) && qGreen(red) < 40;
        }, 30000)) << "the source's own red";
    }
}

// One Reset has to clear the crop and the turn from both copies of the item, since the tab covers
// two separate effects.
TEST_F(CropTab, ResetTakesTheCropAndTheTurnOffTheItemAndPutsTheFrameBack)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    const QRectF untouched = FrameInScene();
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Panel().GetCropSettingsWidget()->GetRotatePanel()->GetButton(Turn::RotateCounterClockwise)->click();
    Panel().GetActionApplyEffect()->click();
    ASSERT_FALSE(ModelCrop(uid).isNull());

    Panel().GetActionResetEffect()->click();
    EXPECT_TRUE(ModelCrop(uid).isNull());
    EXPECT_TRUE(WorkingCrop(uid).isNull());
    EXPECT_FALSE(Editor().IsAppliedEffect(GUI_EFFECT_CROP)) << "neither crop nor turn is left";
    EXPECT_FALSE(Panel().GetActionResetEffect()->isEnabled());
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeInput);
    // No new picture position is reported after the reset, so the frame has returned by itself to
    // the middle placement saved before the first drag.
    EXPECT_EQ(FrameInScene(), untouched);
}

// Compares the label with its own earlier text, so the test holds whatever size is shown at first.
// Turns add up: one swaps the sides, two swap them back.
TEST_F(CropTab, TheOutputResolutionFollowsAQuarterTurn)
{
    GivenCropTabOpen();
    PictureAt(QRect(0, 0, 320, 240));
    auto* shown = Window().findChild<QLabel*>("resolutionSizeLabel");
    ASSERT_TRUE(shown);
    const QStringList before = shown->text().split(" x ");
    ASSERT_EQ(before.size(), 2) << shown->text().toStdString();
    Converter::Details::RotatePanel* rotate = Panel().GetCropSettingsWidget()->GetRotatePanel();
    rotate->GetButton(Turn::RotateClockwise)->click();
    EXPECT_EQ(shown->text(), before[1] + " x " + before[0]) << "on its side after the turn";
    rotate->GetButton(Turn::RotateClockwise)->click();
    EXPECT_EQ(shown->text(), before[0] + " x " + before[1]) << "upside down: as wide as before";
}

// Reset is limited to the effect of the open tab. The slider is moved first so that there is
// something to reset, and both copies of the item must keep the crop.
TEST_F(CropTab, ResetOnAnotherTabKeepsTheAppliedCrop)
{
    const uint32_t uid = GivenCropTabOpen();
    PictureAt(QRect(0, 0, 320, 240));
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Panel().GetActionApplyEffect()->click();
    const QRect applied = ModelCrop(uid);
    ASSERT_FALSE(applied.isNull());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    auto* brightness = Panel().GetAdjustVideoSettingsWidget()->findChild<QSlider*>("brightnessSlider");
    ASSERT_TRUE(brightness);
    brightness->setValue(brightness->value() + 20);
    ASSERT_TRUE(Panel().GetActionResetEffect()->isEnabled());
    Panel().GetActionResetEffect()->click();
    EXPECT_EQ(ModelCrop(uid), applied);
    EXPECT_EQ(WorkingCrop(uid), applied);
}

// Leaving and returning builds a new frame, this time for an item that already has a crop, so the
// tab starts on the Output view and not on the source.
TEST_F(CropTab, ACroppedItemReopensTheTabOnItsOutput)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Panel().GetActionApplyEffect()->click();
    ASSERT_FALSE(ModelCrop(uid).isNull());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP)->click();
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput);
    EXPECT_EQ(FrameInScene(), QRectF(picture)) << "the whole output, not editable";
    EXPECT_TRUE(Panel().GetActionResetEffect()->isEnabled());
}

TEST_F(CropTab, LeavingWithAnUnappliedCropAsksAndAppliesIt)
{
    const uint32_t uid = GivenCropTabOpen();
    PictureAt(QRect(0, 0, 320, 240));
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    const QRect edited = WorkingCrop(uid);
    ASSERT_FALSE(edited.isNull());
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_ADJUST_COLORS)->click();
    // Exactly once: the tab change must not raise the question twice. The stubbed answer then puts
    // the crop into the model.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ModelCrop(uid), edited);
    EXPECT_FALSE(Frame());
}

// Moving shifts the crop without resizing it. The picture is off the origin, so a forgotten offset
// would show up in the numbers.
TEST_F(CropTab, DraggedFromInsideTheFrameMovesAndStaysOnThePicture)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(40, 30, 320, 240);
    PictureAt(picture);
    const QRectF frame = FrameInScene();
    Drag(frame.center(), frame.center() + QPointF(20, -10));
    // At scale 1 the crop starts at (80, 60) in the source; moved by (20, -10) it is at (100, 50).
    EXPECT_EQ(WorkingCrop(uid), QRect(100, 50, 160, 120));
    Drag(FrameInScene().center(), QPointF(2000, 2000));
    // The furthest a 160x120 frame can go in a 320x240 picture: 320 - 160 = 160 and 240 - 120 =
    // 120.
    EXPECT_EQ(WorkingCrop(uid), QRect(160, 120, 160, 120)) << "held in the lower right corner";
    EXPECT_EQ(CropPanel().GetResolutionSizeLabel()->text(), "160 x 120") << "a move keeps the size";
}

// The two clips differ in size, so a crop in the first one's pixels would cut a different part of
// the second. A turn means the same for both.
TEST_F(CropTab, ApplyToAllCopiesTheTurnButNeverTheCrop)
{
    const auto uids = GivenLoadedItems({QuadrantClip(), Clip1080p()});
    ASSERT_EQ(uids.size(), 2u);
    const uint32_t other = uids[1];
    mediator->OnCurrentItemChanged(uids[0]);
    emit m_window.ShowEditor();
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP)->click();
    PictureAt(QRect(0, 0, 320, 240));
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Converter::Details::RotatePanel* rotate = Panel().GetCropSettingsWidget()->GetRotatePanel();
    // This box belongs to the rotate panel; the one shared by the other pages is hidden on this
    // tab.
    rotate->GetApplyToAllCheckBox()->click();
    EXPECT_TRUE(Editor().IsApplyToAll());
    rotate->GetButton(Turn::RotateClockwise)->click();
    Panel().GetActionApplyEffect()->click();
    EXPECT_FALSE(ModelCrop(uids[0]).isNull());

    const auto streams = m_model.GetItemByUid(other)->GetVideoEditStreams();
    ASSERT_FALSE(streams.empty());
    const auto turn = std::dynamic_pointer_cast<Proc::SettingsEffectTranspose>(
        streams.back()->GetSettings(Proc::SettingsEffectTranspose::CLASS_ID, GUI_EFFECT_ROTATE));
    ASSERT_TRUE(turn) << "the turn went to the other file";
    EXPECT_EQ(turn->GetRotation(), Proc::SettingsEffectTranspose::ROTATION_90);
    EXPECT_TRUE(ModelCrop(other).isNull()) << "its own picture keeps its frame";
}

// Tests that go on to convert the item and read the finished file.
class CropConversion : public testing::Test, public CropOnPlayer {};

TEST_F(CropConversion, TheAppliedCropIsWhatTheFileHolds)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Drag(FrameInScene().bottomRight() - QPointF(1, 1), picture.bottomRight());
    Drag(FrameInScene().topLeft() + QPointF(1, 1), picture.center());
    Panel().GetActionApplyEffect()->click();
    const QString output = Converted(uid);
    EXPECT_EQ(FfprobeSize(output), QSize(160, 120));
    Engine::FrameExtractor extractor;
    extractor.Open(ioPath::from(output));
    const QImage frame = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(160, 120));
    // Eight pixels in from each corner, and the centre. Were the cut to start at x 150 instead of
    // 160, the left points would read source x 158, which is blue. The margin keeps the points
    // clear of colours blurred by compression at the edges.
    for (const QPoint at : {QPoint(8, 8), QPoint(152, 8), QPoint(8, 112), QPoint(152, 112), QPoint(80, 60)})
        EXPECT_EQ(ColourName(frame.pixel(at)), "yellow") << at.x() << "," << at.y();
}

TEST_F(CropConversion, ARightHalfTurnedClockwiseLiesOnItsSide)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    QCheckBox* keep = CropPanel().GetKeepAspectRatioCheckBox();
    if (keep->isChecked())
        keep->click();
    // The right half: lime above yellow.
    Drag(FrameInScene().bottomRight() - QPointF(1, 1), picture.bottomRight() + QPoint(1, 1));
    // The QRect centre is 159, so 1 is added to reach the line between the halves, 160. The ratio
    // box had to be off: 160x240 is not 4:3.
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(picture.center().x() + 1, 0));
    EXPECT_EQ(WorkingCrop(uid), QRect(160, 0, 160, 240));
    Panel().GetCropSettingsWidget()->GetRotatePanel()->GetButton(Turn::RotateClockwise)->click();
    EXPECT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput) << "a turn is seen on the output";
    Panel().GetActionApplyEffect()->click();
    EXPECT_EQ(asked, 0);
    const QString output = Converted(uid);
    // The crop is cut first and then turned, so 160x240 becomes 240x160.
    EXPECT_EQ(FfprobeSize(output), QSize(240, 160));
    Engine::FrameExtractor extractor;
    extractor.Open(ioPath::from(output));
    const QImage frame = extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(240, 160));
    // Clockwise: the top (lime) goes to the right, the bottom (yellow) to the left.
    EXPECT_EQ(ColourName(frame.pixel(20, 80)), "yellow");
    // Lime was the upper 120 rows and is now the right 120 columns, x 120 to 239; both points lie
    // well inside their halves.
    EXPECT_EQ(ColourName(frame.pixel(220, 80)), "lime");
}

// The white pixels' bounding box: where a white mark lies on the coloured quadrants.
QRect WhiteBox(const QImage& frame)
{
    // Starts null, and joining a null QRect with another gives the other, so the first white pixel
    // sets the box. It stays empty when there is none.
    QRect box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb c = frame.pixel(x, y);
            // All three channels must be high. Each of the four source colours has at least one
            // channel near 0, so none passes, while 200 leaves room for white dulled by
            // compression.
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// Compares the mark's place in three ways: the frame on the watermark page, the overlay step in
// the player's output streams, and the white pixels in the converted file. All must agree on the
// cut picture, not the source.
TEST_F(CropConversion, AWatermarkPlacedBeforeTheCropIsInTheFileWhereTheOutputViewShowsIt)
{
    const auto uids = GivenLoadedItems({QuadrantClip()});
    ASSERT_FALSE(uids.empty());
    const uint32_t uid = uids.back();
    mediator->OnCurrentItemChanged(uid);
    emit m_window.ShowEditor();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);

    // A white mark, placed by the page in the lower right corner of the whole picture.
    QTemporaryDir pictures;
    QImage white(64, 48, QImage::Format_RGB32);
    white.fill(Qt::white);
    // The folder is a local that lasts to the end of the test, so the picture is still on disk
    // during the conversion.
    const QString mark = pictures.filePath("Mark.png");
    ASSERT_TRUE(white.save(mark));
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
    Panel().GetWatermarkPage()->GetImageButton()->click();
    WatermarkSettingsWidget& page = *Panel().GetWatermarkSettingsWidget();
    page.SetSettings(m_settings);
    // Replaces the file dialog with the prepared path, so the click on Browse does not wait for a
    // user.
    page.SetFileChooser([&](const QString&) { return mark; });
    page.GetBrowseButton()->click();
    Panel().GetActionApplyEffect()->click();

    // Then the left half cut out on the Crop tab: the mark's corner is cut away with the right half.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_CROP)->click();
    // The tab change made a new frame, so the picture's place is reported again before dragging
    // it.
    PictureAt(picture);
    QCheckBox* keep = CropPanel().GetKeepAspectRatioCheckBox();
    if (keep->isChecked())
        keep->click();
    Drag(FrameInScene().bottomRight() - QPointF(1, 1), QPointF(picture.center().x() + 2, picture.bottom() + 1));
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    // An ASSERT, because the 160 and 240 used below to place the mark rest on this crop.
    ASSERT_EQ(WorkingCrop(uid), QRect(0, 0, 160, 240));
    Panel().GetActionApplyEffect()->click();

    // The Output view: the watermark page frames the mark on the cut picture, and the
    // player's output streams overlay it there.
    Window().GetEffectsToolBar()->GetButton(GUI_EFFECT_WATERMARK)->click();
    Panel().GetWatermarkPage()->GetImageButton()->click();
    const QRectF shown = page.GetFrame();
    // The page keeps its frame as fractions of the picture, so they are scaled by the cut size:
    // 0.5 across is pixel 80, and 0.5 down is pixel 120.
    const QRect expected(qRound(shown.x() * 160), qRound(shown.y() * 240), qRound(shown.width() * 160), qRound(shown.height() * 240));
    EXPECT_TRUE(QRect(80, 120, 80, 120).contains(expected)) << "still in the lower right corner";
    const auto streams = Runner::GetViewStreams(*Editor().GetItemByUid(uid), Proc::PLAY_MODE_OUTPUT_VIEW, {});
    ASSERT_TRUE(streams.video);
    // Stays null if the streams have no overlay step, and the comparison after the loop then
    // fails.
    QRect overlaid;
    for (const auto& step : streams.video->filters.video)
        if (const auto* o = std::get_if<Engine::OverlayStep>(&step))
            overlaid = QRect(o->x, o->y, o->width, o->height);
    EXPECT_EQ(overlaid, expected);

    QSize size;
    const QImage frame = ConvertedFrame(uid, &size);
    EXPECT_EQ(size, QSize(160, 240));
    const QRect found = WhiteBox(frame);
    ASSERT_FALSE(found.isEmpty()) << "the mark is in the file";
    // Up to 2 pixels are allowed on each side, since encoding blurs the mark's edge and can move
    // the brightness threshold across a pixel.
    EXPECT_LE(std::abs(found.left() - expected.left()), 2);
    EXPECT_LE(std::abs(found.top() - expected.top()), 2);
    EXPECT_LE(std::abs(found.right() - expected.right()), 2);
    EXPECT_LE(std::abs(found.bottom() - expected.bottom()), 2);
}

// The crop stays in source coordinates although a turn was chosen before it was drawn; the turn is
// applied to the cut part.
TEST_F(CropConversion, AFrameDrawnOnTheSourceAfterATurnCutsThatPartOfTheSource)
{
    const uint32_t uid = GivenCropTabOpen();
    const QRect picture(0, 0, 320, 240);
    PictureAt(picture);
    Panel().GetCropSettingsWidget()->GetRotatePanel()->GetButton(Turn::RotateCounterClockwise)->click();
    ASSERT_EQ(Player().GetPlayerViewMode(), PlayerViewModeOutput);
    // Back to the source, where the frame is drawn: the top half, red beside lime.
    Converter::Adapters::PlayerWindowPresenter::GetInstanse().SetPlayerMode(Mode::InputMode);
    ASSERT_EQ(Player().GetPlayerViewMode(), PlayerViewModeInput);
    // Reported again after the view changed, so that the frame is measured on the source picture
    // and not on the turned output.
    PictureAt(picture);
    QCheckBox* keep = CropPanel().GetKeepAspectRatioCheckBox();
    if (keep->isChecked())
        keep->click();
    Drag(FrameInScene().topLeft() + QPointF(1, 1), QPointF(0, 0));
    Drag(FrameInScene().bottomRight() - QPointF(1, 1), QPointF(picture.right() + 1, picture.center().y() + 2));
    // The upper half at full width. The ratio had to be freed first, as 320x120 is not 4:3.
    EXPECT_EQ(WorkingCrop(uid), QRect(0, 0, 320, 120));
    Panel().GetActionApplyEffect()->click();

    QSize size;
    const QImage frame = ConvertedFrame(uid, &size);
    EXPECT_EQ(size, QSize(120, 320));
    ASSERT_EQ(frame.size(), QSize(120, 320));
    // Counterclockwise: the right (lime) goes to the top, the left (red) to the bottom.
    EXPECT_EQ(ColourName(frame.pixel(60, 80)), "lime");
    // Turned left, source column x lands on row 319 - x: the red at x 80 comes to row 239, and the
    // lime at x 240 to row 79. The two samples are thus the middles of the halves.
    EXPECT_EQ(ColourName(frame.pixel(60, 240)), "red");
}

}  // namespace
}  // namespace Tavrin::Test
