// The watermark and effects pages from the user's clicks to the converted file, through the
// player's and the list's mediators: a picture chosen in the dialog is in the file where
// the page put it, a file that is no picture changes nothing, a thumbnail clicked changes
// the file's pixels as its effect does and its check mark follows the item.
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Conf/Preset.h"
#include "Engine/FrameExtractor.h"
#include "Proc/Settings/SettingsEffectFixVertVideo.h"
#include "Shared/IFilterResize.h"
#include "Shared/IResize.h"
#include "Transcoder/TestPresets.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/Runner/Transcoder.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/Constants.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreset.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreview.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "src/Applications/Ostrane/Mediators/PlayerMediator.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerToolbar.h"
#include "src/Applications/Ostrane/Player/PlayerControlPanel.h"
#include "src/Applications/Ostrane/Player/PlayerController.h"
#include "src/Applications/Ostrane/Player/PlayerWidget.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>

namespace Tavrin::Test {
namespace {

// Runs ffmpeg, which must be on the search path, to write one second of a single colour at 25
// pictures a second with a 440 Hz tone. True means it ended within two minutes with exit code 0;
// if it cannot be started the wait fails and the result is false.
bool MakeColourClip(const QString& path, const QString& colour, const QString& size = "320x240")
{
    QProcess p;
    p.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "color=c=" + colour + ":size=" + size + ":rate=25:duration=1", "-f", "lavfi", "-i",
                       "sine=frequency=440:duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                       "-c:a", "aac", "-shortest", path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

// Carries an edit all the way: clips are generated and loaded into the model, the editor is opened
// through the mediator, a page is operated by its own buttons, and Apply and Done store the edit
// in the item. ConvertedFrame then runs a conversion and decodes a picture from the output, whose
// pixels the tests judge. Questions and alerts are answered by lambdas, so no dialog waits for a
// user.
class EditorPagesToFile : public testing::Test, public OrchestratorFixture {
protected:
    // The factory gives the fixture a Transcoder over its model, so conversions here write files
    // that can be decoded.
    EditorPagesToFile() : OrchestratorFixture([](TranscoderModel& model) { return std::make_shared<Transcoder>(model); })
    {
        // Both follow-ups of a finished conversion are turned off, so that a test run plays no
        // sound and opens no folder.
        SetSetting(Settings::playSoundAfterConversion, false);
        SetSetting(Settings::openFoldersAfterConversion, false);
        // Output goes to a temporary folder of its own, apart from the source clips.
        m_model.SetDestinationTheSameAsSource(false);
        m_model.SetDestinationDirectoryPath(ioPath::from(m_out.path()), false);
        PlayerMediator::Services s;
        s.player.settings = m_settings;
        // Alerts are collected as "title: text", both the mediator's and the effects panel's, so a
        // test can compare the whole list and thereby see that nothing else was reported.
        s.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        s.effects.askApply = [] { return 0; };
        s.effects.alert = [this](const QString& title, const QString& text) { alerts << title + ": " + text; };
        // Stands in for the save dialog: a snapshot goes to this fixed path, where the snapshot
        // test reads it back.
        s.askSnapshotTarget = [this](QWidget*, const QString&, const QString&) { return m_out.filePath("snapshot.png"); };
        mediator = std::make_unique<PlayerMediator>(m_model, s);
        mediator->Connect(m_window, *m_mediator);
    }
    ~EditorPagesToFile() override
    {
        // The mediator goes first, while the window and model it is connected to and the members
        // its lambdas use still exist. Events left in the queue are then delivered before those
        // are destroyed too.
        mediator.reset();
        QCoreApplication::processEvents();
    }

    // Takes name and colour pairs, writes one clip for each and loads them all. A clip that cannot
    // be made fails the test but does not end it here.
    std::vector<uint32_t> GivenClipsInTheList(const std::vector<std::pair<QString, QString>>& clips)
    {
        QStringList paths;
        for (const auto& [name, colour] : clips) {
            paths << m_sources.filePath(name);
            EXPECT_TRUE(MakeColourClip(paths.back(), colour));
        }
        return GivenLoadedItems(paths);
    }
    // This accessor and the ones below dereference what they get without a check, so they need the
    // mediator's player window and its panels to exist.
    PlayerWidget& Window() { return *mediator->GetPlayerWindow(); }
    EffectsWidget& Panel() { return *Window().GetEffectsWidget(); }
    WatermarkSettingsWidget& ImagePage() { return *Panel().GetWatermarkSettingsWidget(); }
    Converter::EffectsSettingsWidget& EffectsPage() { return *Panel().GetEffectsSettingsWidget(); }
    // The item is made current before the editor is shown, so that the editor opens on it; the tab
    // is clicked last, once the window is visible. ASSERT_TRUE in a helper leaves only the helper:
    // the calling test goes on with its next line.
    void OpenEditorOn(uint32_t uid, const std::string& tab)
    {
        mediator->OnCurrentItemChanged(uid);
        emit m_window.ShowEditor();
        ASSERT_TRUE(Window().isVisible());
        Window().GetEffectsToolBar()->GetButton(tab)->click();
    }
    // Starts the conversion as the user would, waits up to two minutes for the item to finish and
    // takes the picture at 500000 microseconds, the middle of a one-second clip. RGB32 gives the
    // pixel checks one format whatever the decoder returns.
    QImage ConvertedFrame(uint32_t uid)
    {
        emit m_window.ConvertStartClicked();
        EXPECT_TRUE(WaitUntil([&] { return m_model.GetItemByUid(uid)->GetStatus() == DataItemStatusFinished; }, 120000));
        Engine::FrameExtractor extractor;
        extractor.Open(m_model.GetItemByUid(uid)->GetOutputPath());
        return extractor.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    }
    // The player's video window tells where it draws the clip's 4:3 picture (it does so as
    // it paints), so the overlay pages know where the picture is; returns that rectangle.
    QRect GivenPictureDrawn()
    {
        Player::VideoPlaybackOpenglWindow* video = mediator->GetPlayerController()->GetVideoWindow();
        EXPECT_TRUE(video);
        if (!video)
            return {};
        const QSize area = video->size();
        // Fits a 4:3 picture into the window and centres it, in whole pixels. For an area of
        // 800x500 the width is min(800, 666) = 666, the height 499, and the corner lies at (67,
        // 0).
        const int width = std::min(area.width(), area.height() * 4 / 3);
        const QRect picture((area.width() - width) / 2, (area.height() - width * 3 / 4) / 2, width, width * 3 / 4);
        emit video->imageSizeChange(picture);
        // Delivers whatever the signal left in the queue, so the pages know the rectangle before
        // the caller goes on.
        QCoreApplication::processEvents();
        return picture;
    }
    // What the Output view shows at a point of the picture (fractions of it): the player's
    // picture with the overlay drawn over it, as grey.
    double ShownGrey(const QRect& picture, const QPointF& at)
    {
        Player::VideoPlaybackOpenglWindow* video = mediator->GetPlayerController()->GetVideoWindow();
        const QImage shown = video->CurrentPicture().convertToFormat(QImage::Format_RGB32);
        // The player's picture has its own size, so the fractions are scaled by that size and not
        // by the window's rectangle.
        const double under = qGray(shown.pixel(int(at.x() * shown.width()), int(at.y() * shown.height())));
        // ARGB32 keeps the colour apart from its alpha, so the blend below applies the opacity
        // just once.
        const QImage overlay = video->CurrentOverlay().convertToFormat(QImage::Format_ARGB32);
        if (overlay.isNull())
            return under;
        // The overlay is addressed in window pixels, so the picture's corner is added: with a
        // picture 666 wide starting at 67, the fraction 0.5 is column 400.
        const QRgb over = overlay.pixel(int(picture.left() + at.x() * picture.width()), int(picture.top() + at.y() * picture.height()));
        const double alpha = qAlpha(over) / 255.0;
        // Plain alpha blending: white at alpha 0.6 over grey 128 gives 128 * 0.4 + 255 * 0.6 =
        // 204.2.
        return under * (1 - alpha) + qGray(over) * alpha;
    }
    // Polls for up to ten seconds, since the player may not have a picture yet when the editor has
    // just opened.
    bool PictureShown()
    {
        return WaitUntil([this] { return !mediator->GetPlayerController()->GetVideoWindow()->CurrentPicture().isNull(); }, 10000);
    }
    // Fractions have to stay below 1: at 1.0 the column would be the width itself, one past the
    // last pixel.
    static double GreyAt(const QImage& image, const QPointF& at)
    {
        return qGray(image.pixel(int(at.x() * image.width()), int(at.y() * image.height())));
    }
    // A white caption that is one solid block, so its middle shows its opacity alone.
    CaptionsSettingsWidget& GivenSolidCaption()
    {
        CaptionsSettingsWidget& page = *Panel().GetCaptionsWidget();
        page.SetPictureFolder(m_pictures.path());
        page.SetFillColor(Qt::white);
        page.SetOutlineColor(Qt::white);
        // U+2588 is the full block character. With fill and outline both white, neither gaps
        // between strokes nor an edge colour can disturb the pixel that is measured.
        page.GetTextEdit()->setPlainText(QString(QChar(0x2588)));
        return page;
    }
    bool ControlsEnabled()
    {
        return ImagePage().GetTransparencySlider()->isEnabled() && ImagePage().GetTransparencyCounter()->isEnabled()
            && ImagePage().GetKeepAspectCheckBox()->isEnabled();
    }
    // Not the opposite of ControlsEnabled(): if only some of the three controls are enabled, both
    // return false, so a half-switched page fails either check.
    bool ControlsDisabled()
    {
        return !ImagePage().GetTransparencySlider()->isEnabled() && !ImagePage().GetTransparencyCounter()->isEnabled()
            && !ImagePage().GetKeepAspectCheckBox()->isEnabled();
    }

    // Sources, output and pictures are kept in separate temporary folders, which are removed with
    // the fixture.
    QTemporaryDir m_sources, m_out, m_pictures;
    std::unique_ptr<PlayerMediator> mediator;
    QStringList alerts;
};

TEST_F(EditorPagesToFile, APictureChosenInTheDialogIsInTheFileInTheLowerRightCorner)
{
    const uint32_t uid = GivenClipsInTheList({{"Grey.mp4", "0x808080"}}).back();
    // 64x48 has the same 4:3 shape as the clip, so the size the mark gets in the file is easy to
    // work out.
    QImage red(64, 48, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString mark = m_pictures.filePath("Mark.png");
    ASSERT_TRUE(red.save(mark));

    OpenEditorOn(uid, GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    QStringList folders;
    ImagePage().SetSettings(m_settings);
    // Answers in place of the file dialog and notes the folder the dialog would have opened on.
    ImagePage().SetFileChooser([&](const QString& folder) {
        folders << folder;
        return mark;
    });
    EXPECT_TRUE(ControlsDisabled()) << "nothing to set before a picture is loaded";
    EXPECT_EQ(ImagePage().GetFilePathEdit()->placeholderText(), "Click Browse to add an image file");

    ImagePage().GetBrowseButton()->click();
    // The second click is there for its folder: the first choice must have been remembered, so the
    // dialog now starts beside the chosen picture.
    ImagePage().GetBrowseButton()->click();
    ASSERT_EQ(folders.size(), 2);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    EXPECT_EQ(folders[0], QFileInfo(pictures).isDir() ? pictures : QDir::homePath())
        << "nothing remembered yet: the Pictures folder, or where it would be";
    EXPECT_EQ(folders[1], m_pictures.path()) << "the chosen picture's folder";
    EXPECT_EQ(QString::fromStdString(m_settings->GetString(Settings::lastWatermarkPath, {})), m_pictures.path());
    EXPECT_TRUE(ControlsEnabled());
    EXPECT_EQ(ImagePage().GetFilePathEdit()->toolTip(), QDir::toNativeSeparators(mark));
    EXPECT_TRUE(ImagePage().GetFilePathEdit()->isReadOnly());

    // A typed transparency moves the slider, which the file follows: 20% of the picture's alpha off.
    ImagePage().GetTransparencyCounter()->setValue(20);
    EXPECT_EQ(ImagePage().GetTransparencySlider()->value(), 20);
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    const QImage frame = ConvertedFrame(uid);
    ASSERT_EQ(frame.size(), QSize(320, 240));
    // A quarter of the width (80x60, the picture's aspect) with a margin of 8 from the corner.
    const QRgb inside = frame.pixel(272, 202);
    // At 80% opacity over grey 128, red comes to about 255 * 0.8 + 128 * 0.2 = 230 and green to
    // about 26. The lower limit on green fails if the transparency is not applied, the upper one
    // if the mark is too faint.
    EXPECT_GT(qRed(inside), 200);
    EXPECT_LT(qGreen(inside), 80) << "red with a fifth of the grey through it";
    EXPECT_GT(qGreen(inside), 8);
    EXPECT_NEAR(qGray(frame.pixel(100, 100)), 128, 12) << "the rest is the source's grey";
    // Column 316 and row 236 lie beyond the mark's last column 311 and last row 231, inside the
    // margin.
    EXPECT_NEAR(qGray(frame.pixel(316, 236)), 128, 12) << "the margin is left free";
}

// The dialog opens on a folder that exists: one that is gone would sit in its file-name box.
TEST_F(EditorPagesToFile, TheBrowseDialogOpensOnTheNearestFolderThatExists)
{
    const uint32_t uid = GivenClipsInTheList({{"Grey.mp4", "0x808080"}}).back();
    OpenEditorOn(uid, GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    QStringList folders;
    ImagePage().SetSettings(m_settings);
    ImagePage().SetFileChooser([&](const QString& folder) {
        folders << folder;
        // An empty path stands for a cancelled dialog, so no picture is loaded and only the
        // offered folder matters.
        return QString();
    });
    // Neither of the two levels was ever created, so the search has to climb twice to reach a
    // folder that exists.
    const QString gone = QDir(m_pictures.path()).filePath("Removed/Deeper");
    m_settings->SetString(Settings::lastWatermarkPath, gone.toStdString());
    ImagePage().GetBrowseButton()->click();
    // A relative path with no existing part has no parent of its own to offer. The test leaves
    // open which folder is used instead, as long as it exists.
    m_settings->SetString(Settings::lastWatermarkPath, "relative/and/gone");
    ImagePage().GetBrowseButton()->click();
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0], m_pictures.path()) << "the remembered folder was removed";
    EXPECT_TRUE(QFileInfo(folders[1]).isDir()) << folders[1].toStdString();
    EXPECT_FALSE(folders[1].contains("gone"));
    EXPECT_TRUE(ImagePage().GetFilePathEdit()->text().isEmpty()) << "cancelled: nothing chosen";
}

struct TransparencyRow {
    const char* name;
    int percent;
};

// Measures the same point twice, in the preview before Apply and in the converted file, and
// compares both with the opacity the slider stands for.
class CaptionTransparency : public EditorPagesToFile, public testing::WithParamInterface<TransparencyRow> {};

// The caption's transparency on the Output view's picture is the one the file gets: the
// rest of it is the caption's opacity, applied once (twice, 49 % would show 0.26 for 0.51).
TEST_P(CaptionTransparency, ThePreviewShowsTheCaptionAsTheConvertedFileHasIt)
{
    const uint32_t uid = GivenClipsInTheList({{"Grey.mp4", "0x808080"}}).back();
    OpenEditorOn(uid, GUI_EFFECT_WATERMARK);
    // The page has to learn where the picture is before the caption is made and its frame is read.
    const QRect picture = GivenPictureDrawn();
    CaptionsSettingsWidget& page = GivenSolidCaption();
    page.GetTransparencyCounter()->setValue(GetParam().percent);
    ASSERT_TRUE(PictureShown());
    // White over the grey: how much of the white is seen.
    auto opacity = [](double grey) { return (grey - 128) / 127; };
    // The frame is in fractions of the picture, so one point serves the preview and the 320x240
    // file alike.
    const QPointF middle = page.GetFrame().center();
    const double preview = opacity(ShownGrey(picture, middle));
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    const double converted = opacity(GreyAt(ConvertedFrame(uid), middle));
    // This slider counts in 255ths while the counter counts in percent: 40% is 102, which leaves
    // 153 / 255 = 0.6.
    const double expected = (255 - page.GetTransparencySlider()->value()) / 255.0;
    // The allowance covers rounding to whole slider steps, each about 0.004: 49% becomes 125 and
    // leaves 0.5098 where 0.51 was asked.
    EXPECT_NEAR(expected, 1 - GetParam().percent / 100.0, 0.01);
    EXPECT_NEAR(preview, expected, 0.03) << "the preview at the caption's opacity";
    EXPECT_NEAR(converted, expected, 0.1) << "the file at the caption's opacity, give or take its encoding";
    EXPECT_NEAR(preview, converted, 0.1) << "the preview as the file";
}

INSTANTIATE_TEST_SUITE_P(All, CaptionTransparency,
                         testing::Values(TransparencyRow{"Opaque", 0}, TransparencyRow{"Forty", 40}, TransparencyRow{"FortyNine", 49},
                                         TransparencyRow{"Sixty", 60}),
                         [](const testing::TestParamInfo<TransparencyRow>& p) { return p.param.name; });

enum class Overlay { Caption, Image };

struct SnapshotRow {
    const char* name;
    Overlay overlay;
};

// Runs the same check for both overlays. They differ only in how the overlay is made and which
// page tells its frame; the snapshot and the comparison are shared.
class SnapshotAfterApply : public EditorPagesToFile, public testing::WithParamInterface<SnapshotRow> {};

// Right after Apply, with the page still open, the snapshot holds what the Output view shows:
// the picture with the caption or the image on it, as the file will have it.
TEST_P(SnapshotAfterApply, TheSnapshotIsTheOutputPictureWithTheOverlay)
{
    const uint32_t uid = GivenClipsInTheList({{"Grey.mp4", "0x808080"}}).back();
    OpenEditorOn(uid, GUI_EFFECT_WATERMARK);
    // Both branches need this first, as the pages place their frames on the picture's rectangle.
    const QRect picture = GivenPictureDrawn();
    QRectF frame;
    if (GetParam().overlay == Overlay::Caption) {
        frame = GivenSolidCaption().GetFrame();
    } else {
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString mark = m_pictures.filePath("Mark.png");
        ASSERT_TRUE(red.save(mark));
        Panel().GetWatermarkPage()->GetImageButton()->click();
        ImagePage().SetSettings(m_settings);
        ImagePage().SetFileChooser([&](const QString&) { return mark; });
        ImagePage().GetBrowseButton()->click();
        frame = ImagePage().GetFrame();
    }
    Panel().GetActionApplyEffect()->click();
    ASSERT_TRUE(PictureShown());
    // Sends the toolbar's snapshot command; the target comes from the fixture's askSnapshotTarget.
    // The image is read on the next line without a wait, so it has to be written by the time this
    // call returns.
    Window().GetPlayerPlaybackControlPanelFromPlayer()->GetPlayerToolbar()->ActivateControl(
        Converter::Adapters::PlayerToolbarControl::Snapshot);
    const QImage saved(m_out.filePath("snapshot.png"));
    // The snapshot has the clip's size, not the window's. An image that could not be loaded has
    // size 0x0, so this stops the test before a pixel is read.
    ASSERT_EQ(saved.size(), QSize(320, 240));
    // Inside the overlay's frame, clear of its line and grips, and well away from it.
    const QRectF inside = frame.adjusted(frame.width() / 4, frame.height() / 4, -frame.width() / 4, -frame.height() / 4);
    // Three points lie on the overlay and the last, (0.3, 0.3), on the bare picture, so an overlay
    // drawn too large or in the wrong place shows as well.
    for (const QPointF& at : {inside.center(), inside.topLeft(), inside.bottomRight(), QPointF(0.3, 0.3)}) {
        const double shown = ShownGrey(picture, at);
        EXPECT_NEAR(GreyAt(saved, at), shown, 12) << "at " << at.x() << ", " << at.y();
    }
    // Matching the preview would not be enough if both lacked the overlay. Opaque red has a grey
    // of 255 * 11 / 32 = 87 and white has 255, both more than 30 away from the clip's 128.
    EXPECT_GT(std::abs(GreyAt(saved, frame.center()) - 128), 30) << "the overlay is in the snapshot";
    Panel().GetActionDone()->click();
}

INSTANTIATE_TEST_SUITE_P(All, SnapshotAfterApply,
                         testing::Values(SnapshotRow{"Caption", Overlay::Caption}, SnapshotRow{"Image", Overlay::Image}),
                         [](const testing::TestParamInfo<SnapshotRow>& p) { return p.param.name; });

TEST_F(EditorPagesToFile, AFileThatIsNoPictureIsRefusedAndChangesNothing)
{
    const uint32_t uid = GivenClipsInTheList({{"Grey.mp4", "0x808080"}}).back();
    const QString bad = m_pictures.filePath("NotAPicture.png");
    {
        // The inner block closes the file, so its text is written out before the page tries to
        // load it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is text, not a picture\n");
    }
    OpenEditorOn(uid, GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    ImagePage().SetSettings(m_settings);
    ImagePage().SetFileChooser([&](const QString&) { return bad; });
    ImagePage().GetBrowseButton()->click();
    // Comparing the whole list also checks that the refusal is reported once and nothing else is.
    EXPECT_EQ(alerts, QStringList{"Invalid watermark image: Invalid watermark image"});
    EXPECT_TRUE(ControlsDisabled());
    EXPECT_TRUE(ImagePage().GetFilePathEdit()->text().isEmpty());
    EXPECT_FALSE(Panel().GetActionResetEffect()->isEnabled());
    // Apply and Done are clicked all the same, to show that a refused file leaves no settings
    // behind even when the user goes on.
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    // Every video stream of the item is checked for a watermark record, and below the corner's
    // pixel is checked in the file, where the mark would have been.
    for (const auto& stream : m_model.GetItemByUid(uid)->GetVideoEditStreams())
        EXPECT_EQ(stream->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, GUI_EFFECT_WATERMARK), nullptr);
    EXPECT_NEAR(qGray(ConvertedFrame(uid).pixel(272, 202)), 128, 12) << "the corner keeps the source's grey";
}

struct EffectCell {
    const char* name;
    // Points at the effect's own constant: the test compares this address with that of
    // GUI_EFFECT_VIGNETTE, so a pointer to a copy of the text would not be recognised.
    const std::string* id;
    // What the effect does to a mid-red picture's middle pixel.
    std::function<bool(QRgb source, QRgb converted)> changed;
};

class EffectCells : public EditorPagesToFile, public testing::WithParamInterface<EffectCell> {};

TEST_P(EffectCells, AChosenCellChangesTheFileAsItsEffectDoesAndItsCheckMarkFollowsTheItem)
{
    // The second clip is never edited; it is there to switch to and back. Both have the same
    // colour, so the check mark has to follow the item and not the picture.
    const auto uids = GivenClipsInTheList({{"Red.mp4", "0xB04040"}, {"Other.mp4", "0xB04040"}});
    ASSERT_EQ(uids.size(), 2u);
    const uint32_t uid = uids[0], other = uids[1];
    OpenEditorOn(uid, GUI_EFFECT_EFFECTS);
    // The pointer is kept while the editor is reopened on the other item and back, so the same
    // widget must show each item's state in turn.
    Converter::VisualEffectPreview* cell = EffectsPage().GetPreviewCell(*GetParam().id);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->GetButton()->icon().isNull()) << "a picture of what it does";
    EXPECT_FALSE(cell->GetLabel()->text().isEmpty());
    cell->GetButton()->click();
    EXPECT_TRUE(cell->IsChecked());
    EXPECT_EQ(cell->GetLabel()->property("styleHint").toString(), "pressed");
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();

    OpenEditorOn(other, GUI_EFFECT_EFFECTS);
    EXPECT_FALSE(cell->IsChecked()) << "the other item has no effect";
    EXPECT_EQ(cell->GetLabel()->property("styleHint").toString(), "normal");
    Panel().GetActionDone()->click();
    OpenEditorOn(uid, GUI_EFFECT_EFFECTS);
    EXPECT_TRUE(cell->IsChecked()) << "back on the edited item";
    Panel().GetActionDone()->click();

    const QImage frame = ConvertedFrame(uid);
    ASSERT_FALSE(frame.isNull());
    // The source is decoded by the same extractor at the same time, so what was lost in making the
    // clip is in both pictures and is not taken for the effect.
    Engine::FrameExtractor source;
    source.Open(m_model.GetItemByUid(uid)->GetSourcePath());
    const QImage before = source.ExtractFrame(500000).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(before.isNull());
    // A vignette darkens towards the edges and may leave the middle as it was, so it is probed
    // near the corner; the others are probed at the centre of the 320x240 picture.
    const QPoint probe = GetParam().id == &GUI_EFFECT_VIGNETTE ? QPoint(2, 2) : QPoint(160, 120);
    EXPECT_TRUE(GetParam().changed(before.pixel(probe), frame.pixel(probe)))
        << std::hex << before.pixel(probe) << " became " << frame.pixel(probe);
}

// The clip's blue is about 0x40 = 64, so the wood effect has to bring it below about 49 and
// Ombrelune above about 79. Black and white only needs the three channels close to each other,
// whatever their level.
INSTANTIATE_TEST_SUITE_P(
    All, EffectCells,
    testing::Values(EffectCell{"BlackWhite", &GUI_EFFECT_WHITE_BLACK,
                               [](QRgb, QRgb c) { return std::abs(qRed(c) - qGreen(c)) < 12 && std::abs(qGreen(c) - qBlue(c)) < 12; }},
                    EffectCell{"Wood", &GUI_EFFECT_WOOD, [](QRgb s, QRgb c) { return qBlue(c) + 15 < qBlue(s); }},
                    EffectCell{"Ombrelune", &GUI_EFFECT_OMBRELUNE, [](QRgb s, QRgb c) { return qBlue(c) > qBlue(s) + 15; }},
                    EffectCell{"Vignette", &GUI_EFFECT_VIGNETTE, [](QRgb s, QRgb c) { return qGray(c) + 15 < qGray(s); }}),
    [](const testing::TestParamInfo<EffectCell>& p) { return p.param.name; });

// The test preset, resized to a frame of its own as the presets editor writes it.
Conf::IPresetPtr PresetOfFrameSize(std::int64_t width, std::int64_t height)
{
    Core::Property root;
    root.SetChildT(Conf::IPreset::KEY_ID, std::string("frame-test"));
    root.SetChildT(Conf::IPreset::KEY_NAME, std::string("frame test"));
    root.SetChildT(Conf::IPreset::KEY_EXTENSION, std::string("mp4"));
    Core::Property format = Tavrin::Test::VideoPreset()->GetProperty();
    // Reaches the resize settings of the first stream, adding the nodes that are absent. The
    // result is a reference into format, so format must stay alive and in place while it is
    // filled.
    Core::Property& resize = format.ChildByPath(Conf::IPreset::KEY_STREAMS + "/0")
                                 .GetOrAddChild(Proc::IFilterResize::CLASS_ID)
                                 .GetOrAddChild(Proc::IResize::CLASS_ID);
    resize.SetChildT(std::string(Proc::IResize::FRAME_SIZE_MODE), std::string(Proc::IResize::FRAME_SIZE_CUSTOM));
    resize.SetChildT(std::string(Conf::IFormatCodecVideo::TAG_WIDTH), width);
    resize.SetChildT(std::string(Conf::IFormatCodecVideo::TAG_HEIGHT), height);
    // Set only after the size is written, so that root receives the finished format.
    root.SetChild(Conf::IFormatFile::TAG_CONTAINER, format);
    return Conf::Preset::Create(root);
}

TEST_F(EditorPagesToFile, FixVertFillsTheSidesOfAnUprightClipInThePresetsWideFrame)
{
    // Upright, square pixels: red above, blue below.
    const QString path = m_sources.filePath("Upright.mp4");
    QProcess ffmpeg;
    // The clip is 180x320, and the box paints its lower half, from row 160 on, blue over the red.
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                            "color=c=red:size=180x320:rate=25:duration=1,drawbox=x=0:y=160:w=180:h=160:color=blue:t=fill",
                            "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", path});
    ASSERT_TRUE(ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0);
    const auto uids = GivenLoadedItems({path});
    ASSERT_EQ(uids.size(), 1u);
    const uint32_t uid = uids[0];
    // The frame size has to be in the item's preset before the effect is applied, because the
    // effect's record takes its frame from there.
    m_model.GetItemByUid(uid)->UpdatePreset(PresetOfFrameSize(320, 180));

    OpenEditorOn(uid, GUI_EFFECT_EFFECTS);
    Converter::VisualEffectPreview* cell = EffectsPage().GetPreviewCell(GUI_EFFECT_FIX_VERT_VIDEO);
    ASSERT_TRUE(cell);
    cell->GetButton()->click();
    Panel().GetActionApplyEffect()->click();
    Panel().GetActionDone()->click();
    const auto record = std::dynamic_pointer_cast<Proc::SettingsEffectFixVertVideo>(
        m_model.GetItemByUid(uid)->GetVideoEditStreams().front()->GetSettings(Proc::SettingsEffectFixVertVideo::CLASS_ID, ""));
    // The cast gives null both when no record was stored and when it is of another type; stopping
    // here keeps the next line from using it.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetFrameInfo(), (Conf::FrameInfo{320, 180, 1, 1})) << "the preset's own frame";

    const QImage frame = ConvertedFrame(uid);
    // Scaled to the frame's height, the clip is 180 * 180 / 320 = 101 pixels wide and covers
    // columns 109 to 210 or so. Column 160 is therefore in the picture and 20 and 300 are in the
    // filled sides; red meets blue at row 90.
    ASSERT_EQ(frame.size(), QSize(320, 180));
    auto reddish = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 110; };
    auto bluish = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 90; };
    struct Probe {
        const char* where;
        QPoint at;
        // A plain function pointer; the unary plus in the table below turns each captureless
        // lambda into one.
        bool (*is)(QRgb);
    };
    // The picture whole in the middle; beside it its own colours, blurred, where black bars
    // would otherwise be.
    for (const Probe& p : {Probe{"middle, top", {160, 30}, +reddish}, Probe{"middle, bottom", {160, 150}, +bluish},
                           Probe{"left side, top", {20, 20}, +reddish}, Probe{"left side, bottom", {20, 160}, +bluish},
                           Probe{"right side, top", {300, 20}, +reddish}, Probe{"right side, bottom", {300, 160}, +bluish}})
        EXPECT_TRUE(p.is(frame.pixel(p.at))) << p.where << ": " << QColor(frame.pixel(p.at)).name().toStdString();
    // The fill is blurred, not the picture stretched: red and blue run into each other beside
    // the picture, and stay apart in it.
    auto mixed = [](QRgb c) { return qRed(c) > 50 && qBlue(c) > 50; };
    // Rows 86 and 94 lie four pixels to either side of the border at row 90. A sharp, merely
    // stretched copy would be plain red in one and plain blue in the other.
    for (const int x : {20, 300}) {
        EXPECT_TRUE(mixed(frame.pixel(x, 86))) << x << ": " << QColor(frame.pixel(x, 86)).name().toStdString();
        EXPECT_TRUE(mixed(frame.pixel(x, 94))) << x << ": " << QColor(frame.pixel(x, 94)).name().toStdString();
    }
    // In the picture itself, ten pixels from the border on either side, the colours have to be
    // still their own.
    EXPECT_TRUE(reddish(frame.pixel(160, 80)));
    EXPECT_TRUE(bluish(frame.pixel(160, 100)));
}

}  // namespace
}  // namespace Tavrin::Test
