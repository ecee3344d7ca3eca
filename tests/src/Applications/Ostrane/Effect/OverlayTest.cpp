// The overlay of captions and image watermarks over the player's picture: the frames' place
// between the preview and the item's pixels, the presenters' reading of the pages' records,
// the rendering with transparency, the mouse on the video moving the frame, and the
// conversion writing the watermark where the user put it.
#include "ItemSourceFake.h"
#include "Gui/SelectionFrame/ImageWatermarkItem.h"
#include "Gui/SelectionFrame/TextWatermarkItem.h"
#include "Player/IVideoRenderer.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"
#include "Proc/Settings/SettingsWatermarkMixer.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/IDataItemSource.h"
#include "Transcoder/TestPresets.h"
#include "Util/QtStringSerialization.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/CaptionsEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/ImageWatermarkEffectPresenter.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/PlayerEffectCoordinator.h"
#include "src/Applications/Ostrane/Effect/SelectionFrameWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "support/MediaFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

using FakeSource = Tavrin::Test::ItemSourceFake;

// Keeps the last overlay the coordinator handed over.
class FakeRenderer : public Player::IVideoRenderer {
public:
    void DisplayImage(const Player::VideoFramePtr&) override {}
    // Keeps only the newest frame. A null frame is how the overlay gets cleared, so tests check
    // overlay for null to see whether anything lies over the picture.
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

// One case: pixels that start with alpha from are scaled by alpha out of 255 and should end with
// alpha to. For HalfOfPart that is 100 * 128 / 255 = 50.2, stored as 50.
struct AlphaRow {
    const char* name;
    int alpha;
    int from, to;  // a pixel's alpha before and after
};

class AlphaScaling : public testing::TestWithParam<AlphaRow> {};

TEST_P(AlphaScaling, ScalesTheAlphaInsideTheRectOnly)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 50, GetParam().from));
    // The rectangle starts at 2 and is 3 wide, so it covers the pixels 2, 3 and 4 in both
    // directions. That makes (4, 4) the last pixel changed, while (5, 5) and (1, 2) lie just
    // outside and must keep their alpha.
    Converter::FillAlphaCahnnel(image, QRect(2, 2, 3, 3), GetParam().alpha);
    EXPECT_EQ(qAlpha(image.pixel(2, 2)), GetParam().to);
    EXPECT_EQ(qAlpha(image.pixel(4, 4)), GetParam().to) << "both edges included";
    EXPECT_EQ(qRed(image.pixel(3, 3)), 200) << "colour kept";
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), GetParam().from);
    EXPECT_EQ(qAlpha(image.pixel(1, 2)), GetParam().from);
}

INSTANTIATE_TEST_SUITE_P(All, AlphaScaling,
                         testing::Values(AlphaRow{"Opaque", 255, 255, 255}, AlphaRow{"Invisible", 0, 255, 0},
                                         AlphaRow{"HalfOfFull", 128, 255, 128}, AlphaRow{"HalfOfPart", 128, 100, 50}),
                         [](const testing::TestParamInfo<AlphaRow>& p) { return p.param.name; });

// The accepted range is 0 to 255, so the values tried are the nearest ones on either side. The
// image is not filled first, because both calls throw and no pixel is read.
TEST(AlphaScalingLimits, RefusesAlphaOutsideTheByte)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    EXPECT_THROW(Converter::FillAlphaCahnnel(image, image.rect(), 256), std::invalid_argument);
    EXPECT_THROW(Converter::FillAlphaCahnnel(image, image.rect(), -1), std::invalid_argument);
}

TEST(RecordStrings, FontsAndColoursGoThereAndBackAndBadTextIsRefused)
{
    QFont font("Serif", 31);
    font.setItalic(true);
    const std::string text = Util::SerializeToString(font);
    // The text form of a value is upper-case hexadecimal digits and nothing else. Reading is more
    // lenient: the lower-cased colour below must give the same colour.
    EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(Util::DeserializeFromString<QFont>(text), font);
    QString lower = QString::fromStdString(Util::SerializeToString(QColor(10, 20, 30, 40))).toLower();
    EXPECT_EQ(Util::DeserializeFromString<QColor>(lower.toStdString()), QColor(10, 20, 30, 40));
    // Three digits cannot make whole bytes, and ZZ has an even length but no hexadecimal digits,
    // so the two lines reach different reasons for refusal.
    EXPECT_THROW(Util::DeserializeFromString<QColor>("ABC"), std::invalid_argument);
    EXPECT_THROW(Util::DeserializeFromString<QColor>("ZZ"), std::invalid_argument);
}

// A picture's size in pixels and the frame it should get in the test's fixed work rectangle.
struct PlacementRow {
    const char* name;
    int imageWidth, imageHeight;
    QRectF expected;
};

class DefaultPlacement : public testing::TestWithParam<PlacementRow> {};

// The work rectangle is 600 x 300 at (10, 20), so a picture may take at most 300 x 150 and its
// centre goes to (310, 170). The aspect is kept, so the tighter of the two limits sets the scale.
TEST_P(DefaultPlacement, ANewPictureIsAtMostHalfTheWorkRectAndCentred)
{
    EXPECT_EQ(ImageWatermarkEffectPresenter::CalculateFrameRect(GetParam().imageWidth, GetParam().imageHeight, QRectF(10, 20, 600, 300)),
              GetParam().expected);
}

// Wide is limited by width: 400 x 100 times 0.75 is 300 x 75, placed at 310 - 150 = 160 and 170 -
// 37.5 = 132.5. Tall is limited by height: the factor 150 / 400 gives 37.5 x 150. Small fits
// already and is centred without being enlarged.
INSTANTIATE_TEST_SUITE_P(All, DefaultPlacement,
                         testing::Values(PlacementRow{"Wide", 400, 100, QRectF(160, 132.5, 300, 75)},
                                         PlacementRow{"Tall", 100, 400, QRectF(291.25, 95, 37.5, 150)},
                                         PlacementRow{"Small", 60, 30, QRectF(280, 155, 60, 30)}),
                         [](const testing::TestParamInfo<PlacementRow>& p) { return p.param.name; });

// Records each frame a presenter reports, in order, so a test can read the latest from the back.
// The reports are fractions of the work rectangle, not scene coordinates.
class Handler : public Gui::ISelectionFrameEventHandler {
public:
    void OnNeedUpdate() override {}
    void OnSelectionFrameGeometryChanged(const QRectF& frame) override { frames.push_back(frame); }
    void OnCursorChanged(Qt::CursorShape) override {}
    std::vector<QRectF> frames;
};

TEST(CaptionsPresenter, ReadsTheRecordAndIsActiveOnlyWithTextInTheOutputView)
{
    QGraphicsScene scene;
    Handler handler;
    CaptionsEffectPresenter presenter(&scene, &handler);
    // The work rectangle has an offset and unequal sides, so a mix-up of the axes or a forgotten
    // origin would show in the scene frame checked below.
    presenter.SetWorkRect(QRectF(100, 50, 400, 200));
    Core::Property empty(GUI_EFFECT_CAPTIONS);
    // The text is present but empty, which differs from a record that lacks the text: an empty
    // text makes the presenter inactive, a missing one changes nothing.
    empty.SetChildT(GUI_EFFECT_CAPTIONS_TEXT, std::string());
    presenter.ChangeParameters(empty);
    EXPECT_FALSE(presenter.IsActive());

    Core::Property record(GUI_EFFECT_CAPTIONS);
    record.SetChildT(GUI_EFFECT_CAPTIONS_TEXT, std::string("Hello"));
    record.SetChildT(GUI_EFFECT_CAPTIONS_FILL_COLOR, Util::SerializeToString(QColor(Qt::red)));
    record.SetChildT(GUI_EFFECT_CAPTIONS_TRANSPARENCY, std::int64_t{64});
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_X, 0.25);
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_Y, 0.5);
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_WIDTH, 0.5);
    record.SetChildT(GUI_EFFECT_SELECTION_FRAME_HEIGHT, 0.25);
    presenter.ChangeParameters(record);
    EXPECT_TRUE(presenter.IsActive());
    // The fractions are scaled by the work rectangle and moved by its corner: x = 100 + 0.25 * 400
    // = 200, y = 50 + 0.5 * 200 = 150, width 0.5 * 400 = 200, height 0.25 * 200 = 50.
    EXPECT_EQ(presenter.GetItem().GetSceneFrame(), QRectF(200, 150, 200, 50));
    EXPECT_EQ(presenter.GetItem().GetTransparency(), 64);
    ASSERT_FALSE(handler.frames.empty());
    EXPECT_EQ(handler.frames.back(), QRectF(0.25, 0.5, 0.5, 0.25)) << "reported back relative";

    Core::Property noText(GUI_EFFECT_CAPTIONS);
    noText.SetChildT(GUI_EFFECT_CAPTIONS_TRANSPARENCY, std::int64_t{64});
    presenter.ChangeParameters(noText);
    EXPECT_EQ(presenter.GetItem().GetText(), "Hello") << "a record without text leaves the text";

    Core::Property bad(GUI_EFFECT_CAPTIONS);
    // Transparency in a record runs up to 255, so 256 is the first value too large, and the
    // presenter throws instead of clamping it.
    bad.SetChildT(GUI_EFFECT_CAPTIONS_TRANSPARENCY, std::int64_t{256});
    EXPECT_THROW(presenter.ChangeParameters(bad), std::logic_error);

    presenter.SetPlayerMode(false);
    EXPECT_FALSE(presenter.IsActive()) << "the input view shows no overlay";
    // While the input view is shown the presenter ignores new records, so the text stays as it was
    // before the switch.
    record.SetChildT(GUI_EFFECT_CAPTIONS_TEXT, std::string("Other"));
    presenter.ChangeParameters(record);
    EXPECT_EQ(presenter.GetItem().GetText(), "Hello");
}

TEST(WatermarkPresenter, ABadFileIsRefusedAndTheImageStays)
{
    QGraphicsScene scene;
    Handler handler;
    ImageWatermarkEffectPresenter presenter(&scene, &handler);
    presenter.SetWorkRect(QRectF(0, 0, 640, 480));
    Core::Property record(GUI_EFFECT_WATERMARK);
    record.SetChildT(GUI_EFFECT_WATERMARK_IMAGE_PATH, MediaFixture::Path(Media::Png).toStdString());  // 160x120
    presenter.ChangeParameters(record);
    EXPECT_TRUE(presenter.IsActive());
    // The record has no frame, so the default placement applies: 160 x 120 is below half of 640 x
    // 480 and keeps its size, centred at (320, 240), which gives the corner (240, 180).
    EXPECT_EQ(presenter.GetItem().GetSceneFrame(), QRectF(240, 180, 160, 120));
    record.SetChildT(GUI_EFFECT_WATERMARK_IMAGE_PATH, MediaFixture::Path(Media::TextAsMp4).toStdString());
    // The refused file must leave the earlier image and its frame in place, so the same rectangle
    // is expected again after the throw.
    EXPECT_THROW(presenter.ChangeParameters(record), std::logic_error);
    EXPECT_EQ(presenter.GetItem().GetSceneFrame(), QRectF(240, 180, 160, 120));
    // An empty path is no error: it takes the watermark away, and the presenter becomes inactive.
    record.SetChildT(GUI_EFFECT_WATERMARK_IMAGE_PATH, std::string());
    presenter.ChangeParameters(record);
    EXPECT_FALSE(presenter.IsActive());
}

// The editor with its overlay on a video surface whose picture takes the given rectangle.
class OverlayOnPicture : public testing::Test {
protected:
    // Wires the editor to a player surface with a fake renderer, without playing anything. Tests
    // call it first, since the members below are empty until then. The surface may be larger than
    // the picture, which leaves bars around it.
    void Build(const QSize& surface, const QRect& picture, Media media = Media::Mp4)
    {
        // Qt needs the type registered before a std::string can travel as an argument of a queued
        // signal.
        qRegisterMetaType<std::string>();
        m_item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), Tavrin::Test::VideoPreset());
        // The streams must be known before the item is edited, because Mixer takes the first video
        // stream without checking that there is one.
        m_item->ExtractStreamsInfo();
        m_source.items[m_item->GetUid()] = m_item;
        m_mediator = QuietEditorOver(m_source);
        m_window = std::make_unique<Player::VideoPlaybackOpenglWindow>();
        m_window->resize(surface);
        m_renderer = std::make_shared<FakeRenderer>();
        m_coordinator = new PlayerEffectCoordinator(m_window.get());
        m_coordinator->SetLinkToPlayer(m_window.get(), m_window.get(), m_renderer);
        // The coordinator can ask for the active effect's settings again, and the mediator
        // answers. The link is made before the mediator gets the coordinator and the playing item,
        // so a request during those steps is answered too.
        QObject::connect(m_coordinator, &PlayerEffectCoordinator::RequestEffectSettings, m_mediator.get(),
                         &EffectMediator::ResendActiveEffectSettings);
        m_mediator->SetEffectParameterChangeHandler(m_coordinator);
        m_mediator->InitEffectCoordinator(m_coordinator);
        m_mediator->SetPlayingItemUid(m_item->GetUid());
        // Stands in for the player's report of where the picture lies on the surface; the
        // coordinator takes this rectangle as its work rectangle.
        emit m_window->imageSizeChange(picture);
        // Delivers whatever the steps above have queued, so that a test starts from a settled
        // state.
        QCoreApplication::processEvents();
    }
    EffectsWidget& Panel() const { return *m_mediator->GetEffectController()->GetEffectsWidget(); }
    // The captions page active over a 4:3 picture in an 800 x 600 surface, with the text.
    CaptionsSettingsWidget* GivenCaptionOnPicture(const QString& text)
    {
        Build(QSize(800, 600), QRect(80, 60, 640, 480));
        CaptionsSettingsWidget* page = Panel().GetCaptionsWidget();
        page->SetPictureFolder(m_pictures.path());
        m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
        page->GetTextEdit()->setPlainText(text);
        return page;
    }
    // Reads the controller's working item, not m_item, so edits show before Apply. Captions and
    // image watermarks share one settings class, and the tag tells them apart. The result is null
    // if the settings found are of another class.
    std::shared_ptr<Proc::SettingsWatermarkMixer> Mixer(const std::string& tag) const
    {
        const auto working = m_mediator->GetEffectController()->GetItemByUid(m_item->GetUid());
        return std::dynamic_pointer_cast<Proc::SettingsWatermarkMixer>(
            working->GetVideoEditStreams().front()->GetSettings(Proc::SettingsWatermarkMixer::CLASS_ID, tag));
    }
    // A move event names no button as its cause and tells of the held one only through buttons, as
    // Qt does. On release the caller passes no held buttons, since the left one is already up.
    void Mouse(QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window.get(), &event);
    }
    // Goes through a halfway point, so the frame has to follow two moves in one drag. What counts
    // is the distance between from and to, as the press only picks up the frame or a grip.
    void Drag(const QPointF& from, const QPointF& to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Declared before the mediator, which is built over a reference to it, so that it is destroyed
    // after the mediator.
    FakeSource m_source;
    std::shared_ptr<DataItem> m_item;
    std::unique_ptr<EffectMediator> m_mediator;
    std::unique_ptr<Player::VideoPlaybackOpenglWindow> m_window;
    std::shared_ptr<FakeRenderer> m_renderer;
    // Not owned by the fixture; it is created with the window as its constructor argument and used
    // only while the window lives.
    PlayerEffectCoordinator* m_coordinator = nullptr;
    // A folder of its own for the page's pictures, removed together with the fixture.
    QTemporaryDir m_pictures;
};

TEST_F(OverlayOnPicture, TheCaptionIsDrawnOverThePictureAndADragMovesItsRecord)
{
    Build(QSize(800, 600), QRect(80, 60, 640, 480));  // a 4:3 picture inside the surface
    QTemporaryDir folder;
    Panel().GetCaptionsWidget()->SetPictureFolder(folder.path());
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    EXPECT_EQ(m_coordinator->GetCurrentEffect(), GUI_EFFECT_CAPTIONS);
    EXPECT_EQ(m_coordinator->GetWorkRect(), QRect(80, 60, 640, 480));
    Panel().GetCaptionsWidget()->GetTextEdit()->setPlainText("Hello");
    ASSERT_TRUE(m_renderer->overlay);
    // The overlay is as large as the surface, not the picture, so pixel positions in it are
    // surface positions and the bars count too.
    EXPECT_EQ(m_renderer->alignment, Player::VideoPlaybackOpenglWindow::kOverlayWholeWindow);
    EXPECT_EQ(m_renderer->overlay->Width(), 800) << "the overlay covers the whole surface";
    // The caption band near the bottom: its pixels are drawn there, nothing far above it.
    const QImage overlay = m_renderer->overlay->Image().copy();
    // Counts the pixels that are not fully transparent in one row across the picture, at y = 60 +
    // 417 = 477, which runs through the caption's band.
    int drawn = 0;
    for (int x = 80; x < 720; ++x)
        drawn += qAlpha(overlay.pixel(x, 60 + 480 * 87 / 100)) > 0;
    EXPECT_GT(drawn, 20);
    // This point is 40 pixels below the picture's top edge, far from the caption, so it must stay
    // fully transparent.
    EXPECT_EQ(qAlpha(overlay.pixel(400, 100)), 0);

    // Dragged up by a quarter of the picture's height.
    const QPointF inside(400, 60 + 480 * 0.875);
    // Grabs the caption at 0.875 of the picture's height, y = 480. Moving up by 120 of 480 pixels
    // takes 0.25 off the frame's relative y and leaves x alone.
    Drag(inside, inside - QPointF(0, 120));
    const QRectF frame = Panel().GetCaptionsWidget()->GetFrame();
    EXPECT_NEAR(frame.y(), 0.8 - 0.25, 1e-6);
    EXPECT_NEAR(frame.x(), 0.05, 1e-6);
    const auto mixer = Mixer(GUI_EFFECT_CAPTIONS);
    ASSERT_TRUE(mixer);
    // The mixer counts in the item's own pixels, not the preview's: 0.55 * 120 = 66.
    EXPECT_EQ(mixer->GetY(), static_cast<int>((0.8 - 0.25) * 120));  // the item's 160x120 pixels
}

// How much the caption covers its band of the player's overlay: the sum of its alpha.
long CaptionCover(const QImage& overlay)
{
    // The band is rows 444 to 515 and columns 80 to 719. Even if fully opaque it sums to 72 * 640
    // * 255 = 11750400, which fits a 32-bit long.
    long cover = 0;
    for (int y = 60 + 480 * 80 / 100; y < 60 + 480 * 95 / 100; ++y)
        for (int x = 80; x < 720; ++x)
            cover += qAlpha(overlay.pixel(x, y));
    return cover;
}

// A transparency typed into the counter reaches the caption on the picture as the slider's does.
TEST_F(OverlayOnPicture, ATypedTransparencyChangesTheCaptionOnThePicture)
{
    CaptionsSettingsWidget* page = GivenCaptionOnPicture("Hello");
    ASSERT_TRUE(m_renderer->overlay);
    // Measured with the opaque caption, as the base for the comparison below; a sum of zero would
    // make that comparison meaningless, hence the ASSERT.
    const long before = CaptionCover(m_renderer->overlay->Image());
    ASSERT_GT(before, 0);
    ASSERT_EQ(page->GetTransparencyCounter()->value(), 0) << "an opaque caption at first";
    page->GetTransparencyCounter()->setValue(80);
    QCoreApplication::processEvents();
    ASSERT_TRUE(m_renderer->overlay);
    // The counter is in percent, so 80 leaves about a fifth of the alpha. The limit of a quarter
    // leaves room for rounding at the edges of the letters.
    EXPECT_LT(CaptionCover(m_renderer->overlay->Image()), before / 4) << "80 % transparent";
}

// The caption's font dialog: the program's own, without a frame, its buttons in the theme's
// accent and reject looks, its sample showing each font as it is picked; Cancel keeps the font.
TEST_F(OverlayOnPicture, TheCaptionFontDialogShowsThePickedFontAndCancelKeepsTheFont)
{
    CaptionsSettingsWidget* page = GivenCaptionOnPicture("Hello");
    const std::string before = page->BuildEffectRecord().GetChildT<std::string>(GUI_EFFECT_CAPTIONS_FONT);
    // Filled in while the dialog is open and checked after it has closed, when its widgets can no
    // longer be relied on.
    struct Seen {
        bool frameless = false;
        QString name, ok, cancel, sampleSheet;
        bool sample = false;
    } seen;
    // Arranges the user's answer before the dialog exists. The click on the font button returns
    // only when the dialog closes, so this must be called first: the timer then fires inside the
    // dialog's own event loop. Called afterwards, nothing would close the dialog.
    const auto answer = [&seen](QDialogButtonBox::StandardButton button, bool look) {
        // button and look are copied because the outer call has returned by the time the timer
        // fires; seen may be a reference because it lives until the test ends.
        QTimer::singleShot(0, [&seen, button, look] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            if (look) {
                seen.frameless = dialog->windowFlags().testFlag(Qt::FramelessWindowHint);
                seen.name = dialog->objectName();
                auto* box = dialog->findChild<QDialogButtonBox*>();
                seen.ok = box->button(QDialogButtonBox::Ok)->property("styleHint").toString();
                seen.cancel = box->button(QDialogButtonBox::Cancel)->property("styleHint").toString();
                seen.sample = dialog->findChild<QLineEdit*>("fontSampleEdit") != nullptr;
                // The font is picked before the style sheet is read, as the sheet has to carry the
                // new size and weight for the sample line.
                dialog->setCurrentFont(QFont("DejaVu Sans", 23, QFont::Bold));
                seen.sampleSheet = dialog->styleSheet();
            } else {
                dialog->setCurrentFont(QFont("DejaVu Serif", 31));
            }
            dialog->findChild<QDialogButtonBox*>()->button(button)->click();
        });
    };
    auto* font = page->findChild<QToolButton*>("selectFont");
    ASSERT_TRUE(font && font->isEnabled());
    answer(QDialogButtonBox::Cancel, true);
    font->click();
    EXPECT_TRUE(seen.frameless);
    EXPECT_EQ(seen.name, "fontDialog");
    EXPECT_EQ(seen.ok, "activeButton");
    EXPECT_EQ(seen.cancel, "rejectButton");
    EXPECT_TRUE(seen.sample);
    EXPECT_TRUE(seen.sampleSheet.contains("QGroupBox>QLineEdit{")) << seen.sampleSheet.toStdString();
    EXPECT_TRUE(seen.sampleSheet.contains("font-size: 23pt")) << seen.sampleSheet.toStdString();
    EXPECT_TRUE(seen.sampleSheet.contains("font-weight: bold")) << seen.sampleSheet.toStdString();
    // A font was picked before Cancel, so this shows that picking alone does not reach the record.
    // The serialized texts are compared, which covers the whole font and not just its size.
    EXPECT_EQ(page->BuildEffectRecord().GetChildT<std::string>(GUI_EFFECT_CAPTIONS_FONT), before);

    answer(QDialogButtonBox::Ok, false);
    font->click();
    // The record holds the font as text, so it is read back into a QFont before the size picked in
    // the second dialog can be checked.
    const QFont taken = Util::DeserializeFromString<QFont>(
        page->BuildEffectRecord().GetChildT<std::string>(GUI_EFFECT_CAPTIONS_FONT));
    EXPECT_EQ(taken.pointSize(), 31);
}

// A surface size and the part of it the picture covers; the rest is bars.
struct SurfaceRow {
    const char* name;
    QSize surface;
    QRect picture;
};

// Takes the fixture's set-up and adds the row as a parameter, which TEST_P needs because the
// fixture itself is a plain testing::Test.
class WatermarkOnPicture : public OverlayOnPicture, public testing::WithParamInterface<SurfaceRow> {};

TEST_P(WatermarkOnPicture, DraggedToTheCornerAndResizedItTakesThoseItemPixels)
{
    Build(GetParam().surface, GetParam().picture);
    m_mediator->ActivateEffect(GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    ASSERT_EQ(m_coordinator->GetCurrentEffect(), GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkSettingsWidget()->SetImagePath(MediaFixture::Path(Media::Png));  // 160x120 on a 160x120 item
    const auto* presenter = dynamic_cast<ImageWatermarkEffectPresenter*>(m_coordinator->GetPresenter());
    ASSERT_TRUE(presenter);
    const QRectF placed = presenter->GetItem().GetSceneFrame();
    const QRect picture = GetParam().picture;
    // Where the page put it (the lower right, a quarter wide), on the preview.
    EXPECT_NEAR(placed.width(), picture.width() * 40.0 / 160, 1.0);
    // The item is 160 pixels wide and the watermark ends 4 before its right edge. With a picture
    // 640 wide that is 640 * 156 / 160 = 624 from the picture's left, so 804 on the Pillarbox
    // surface.
    EXPECT_NEAR(placed.right(), picture.left() + picture.width() * (160.0 - 4) / 160, 1.0);
    ASSERT_TRUE(m_renderer->overlay);

    // Far beyond the surface on purpose: the frame has to stop at the picture's corner, not the
    // surface's. In Pillarbox that is x = 180, which is still 0 in item pixels.
    Drag(placed.center(), placed.center() - QPointF(5000, 5000));
    EXPECT_NEAR(presenter->GetItem().GetSceneFrame().left(), picture.left(), 1e-6);
    auto mixer = Mixer(GUI_EFFECT_WATERMARK);
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->GetX(), 0);
    EXPECT_EQ(mixer->GetY(), 0);

    // The bottom-right grip doubles it; the picture's aspect stays.
    const QRectF at = presenter->GetItem().GetSceneFrame();
    // The width is pulled to twice its size, but the height only to four thirds. The result is
    // doubled in both, so the larger pull decides and the aspect is kept: 40 x 30 item pixels
    // become 80 x 60.
    Drag(at.bottomRight(), at.bottomRight() + QPointF(at.width(), at.height() / 3));
    // Fetched again after the resize, so the values read are current even if the edit put a new
    // settings object in place.
    mixer = Mixer(GUI_EFFECT_WATERMARK);
    EXPECT_NEAR(mixer->GetFrameInfo().width, 80, 1.0);
    EXPECT_NEAR(mixer->GetFrameInfo().height, 60, 1.0);
    EXPECT_EQ(mixer->GetX(), 0);
}

// All three pictures are 4:3 and centred. One item pixel is 4 surface pixels in the first two and
// 2 in Letterbox, yet the same item positions are expected from each.
INSTANTIATE_TEST_SUITE_P(All, WatermarkOnPicture,
                         testing::Values(SurfaceRow{"Exact", QSize(640, 480), QRect(0, 0, 640, 480)},
                                         SurfaceRow{"Pillarbox", QSize(1000, 480), QRect(180, 0, 640, 480)},
                                         SurfaceRow{"Letterbox", QSize(320, 400), QRect(0, 80, 320, 240)}),
                         [](const testing::TestParamInfo<SurfaceRow>& p) { return p.param.name; });

TEST_F(OverlayOnPicture, OtherPagesAndTheInputViewClearTheOverlay)
{
    Build(QSize(640, 480), QRect(0, 0, 640, 480));
    m_mediator->ActivateEffect(GUI_EFFECT_WATERMARK);
    Panel().GetWatermarkPage()->GetImageButton()->click();
    Panel().GetWatermarkSettingsWidget()->SetImagePath(MediaFixture::Path(Media::Png));
    ASSERT_TRUE(m_renderer->overlay);
    // Switching to the input view takes the overlay away but keeps the watermark: switching back
    // shows it again without a new image path.
    m_coordinator->SetPlayerMode(false);
    EXPECT_FALSE(m_renderer->overlay);
    m_coordinator->SetPlayerMode(true);
    EXPECT_TRUE(m_renderer->overlay);
    // Unlike the switch of view, going to a page without an overlay also ends the coordinator's
    // edit mode.
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    EXPECT_FALSE(m_renderer->overlay);
    EXPECT_FALSE(m_coordinator->IsEffectEditMode());
}

}  // namespace
