// The Watermark tab as the user sees it in the Dark theme: its title, the Captions/Image switch
// marking the page shown from the opening on and after Apply, what the switch announces, a
// caption transparency typed in coming back as typed; and the editor panel's look around it
// (the Effects tab's cells whole at the panel's width, a tab's applied dot inside the tab).
#include "ItemSourceFake.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "src/Applications/Ostrane/Constants.h"
#include "src/Applications/Ostrane/Effect/AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/CaptionsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectController.h"
#include "src/Applications/Ostrane/Effect/EffectsSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/EffectsToolBar.h"
#include "src/Applications/Ostrane/Effect/EffectsWidget.h"
#include "src/Applications/Ostrane/Effect/Ui_AdjustAudioSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/VisualEffectPreview.h"
#include "src/Applications/Ostrane/Effect/WatermarkSettingsWidget.h"
#include "src/Applications/Ostrane/Effect/WatermarkWidget.h"
#include "src/Applications/Ostrane/MediaFileItemRole.h"
#include "src/Applications/Ostrane/Mediators/EffectMediator.h"
#include "support/MediaFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

// Joins the named theme modules into one style sheet, in the order given. That order matters:
// between rules of equal weight Qt takes the later one, so the base module goes first and the more
// special ones after it. A module that cannot be opened fails the test under its name, but the
// loop goes on with the rest.
QString DarkSheet(std::initializer_list<const char*> modules)
{
    QString sheet;
    for (const char* module : modules) {
        QFile file(QStringLiteral(TRANSVELOR_SOURCE_ROOT "/resources/themes/Dark/%1.qss").arg(QString::fromLatin1(module)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << module;
        sheet += QString::fromUtf8(file.readAll());
    }
    return sheet;
}

// Every widget of the tree takes its style sheet now, as it does before it is first shown.
void Polish(QWidget* root)
{
    // A style sheet is normally applied to a widget only when it is first shown. Pages that stay
    // hidden would otherwise still report their unstyled fonts, colours and sizes. findChildren
    // searches the whole tree, so one loop reaches nested widgets too.
    root->ensurePolished();
    for (QWidget* child : root->findChildren<QWidget*>())
        child->ensurePolished();
}

// The colour a button is painted with, beside its text and clear of its border.
QColor Face(QToolButton* button)
{
    // grab() renders the button itself instead of reading the screen, so a window lying over it
    // does not change the colour. The pixel taken is 6 from the left edge of the image, at half
    // its height.
    const QImage image = button->grab().toImage();
    return QColor(image.pixel(6, image.height() / 2));
}

// Runs the editor over a fake source that holds a single item made from a real media file. SetUp
// makes that item the current one but opens no page: each test activates the effect it needs, and
// calls GivenThePanelInTheDarkTheme first when look or geometry counts.
class WatermarkPage : public testing::Test {
protected:
    void SetUp() override
    {
        // Makes std::string known to Qt's meta-object system, which a signal argument of this type
        // needs to be recorded by a spy or sent through a queued connection.
        qRegisterMetaType<std::string>();
        m_item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(Media::Mp4)), VideoPreset());
        m_item->ExtractStreamsInfo();
        // The source is keyed by the item's uid, the same key SetCurrentItem is given below, so
        // the item has to be in the map before it is made current.
        m_source.items[m_item->GetUid()] = m_item;
        m_mediator = QuietEditorOver(m_source);
        m_controller = m_mediator->GetEffectController();
        m_controller->SetCurrentItem(m_item->GetUid());
        // Points the captions page at a temporary folder, which QTemporaryDir deletes along with
        // the fixture, so pictures put there do not outlive the test.
        Panel().GetCaptionsWidget()->SetPictureFolder(m_pictures.path());
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the panel is still alive
        // here and can be hidden and stripped of its style sheet before the mediator goes.
        Panel().window()->hide();
        Panel().setStyleSheet(QString());
    }
    // Valid only after SetUp has filled m_controller; the pointers on the way are not checked.
    EffectsWidget& Panel() const { return *m_controller->GetEffectsWidget(); }
    WatermarkWidget& Page() const { return *Panel().GetWatermarkPage(); }
    // The panel in the Dark theme, at its own width, as the editor shows it.
    void GivenThePanelInTheDarkTheme()
    {
        Panel().setStyleSheet(DarkSheet({"Ostrane_ThemeBase", "Ostrane_Editor", "Ostrane_Editor_Watermark", "Ostrane_Editor_Visual_Effects"}));
        // The window is resized, not the panel, so the panel gets its width from the layout. The
        // sizes measured by the tests hold for this window width.
        Panel().window()->resize(1100, 680);
        Polish(&Panel());
        Panel().window()->show();
        // Delivers the pending show, layout and paint events, so that geometry and colours read
        // afterwards are the final ones.
        QApplication::processEvents();
    }

    // Declared before m_mediator, which is built over it: members are destroyed in reverse order,
    // so the source outlives the mediator that refers to it.
    ItemSourceFake m_source;
    std::shared_ptr<DataItem> m_item;
    std::unique_ptr<EffectMediator> m_mediator;
    // A plain pointer obtained from m_mediator; the fixture does not delete it.
    EffectController* m_controller = nullptr;
    QTemporaryDir m_pictures;
};

TEST_F(WatermarkPage, HasItsTitleAboveTheSwitchInThePagesTitleLook)
{
    GivenThePanelInTheDarkTheme();
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    // Only direct children are searched, so a label of the same name deeper inside one of the
    // stacked pages is not taken for the page's own title.
    auto* title = Page().findChild<QLabel*>("titleLabel", Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Watermark");
    EXPECT_TRUE(title->isVisible());
    // The title is a direct child, so its geometry is already in the page's coordinates. The
    // button may sit deeper, so its top left corner is mapped to the page before the two are
    // compared.
    EXPECT_LT(title->geometry().bottom(), Page().GetCaptionsButton()->mapTo(&Page(), QPoint(0, 0)).y());
    // The audio page serves as the reference, which keeps the test free of fixed fonts and
    // colours: a change of theme passes as long as both titles change together. That page is not
    // the one opened here, so its look depends on Polish having reached it.
    const QLabel* audioTitle = Panel().GetAdjustAudioSettingsWidget()->GetUi().titleLabel;
    EXPECT_EQ(title->font().bold(), audioTitle->font().bold()) << "as the other pages' titles";
    EXPECT_EQ(title->palette().color(QPalette::WindowText), audioTitle->palette().color(QPalette::WindowText));
}

// The switch's mark is the button's own checked look, not the focus the click left on it: it
// shows when the page opens, and stays on Image after Apply moved the focus elsewhere.
TEST_F(WatermarkPage, TheSwitchMarksTheShownPageFromTheOpeningAndAfterApply)
{
    GivenThePanelInTheDarkTheme();
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    QToolButton* captions = Page().GetCaptionsButton();
    QToolButton* image = Page().GetImageButton();
    EXPECT_TRUE(captions->isChecked());
    EXPECT_FALSE(image->isChecked());
    // The two colours seen at the opening become the reference for the rest of the test: after the
    // click they must have changed places.
    const QColor marked = Face(captions), unmarked = Face(image);
    EXPECT_NE(marked, unmarked) << "the captions button is marked when the page opens";

    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_WATERMARK);
    EXPECT_TRUE(image->isChecked());
    EXPECT_FALSE(captions->isChecked());
    // Gives the image page a picture to work with before Apply is pressed.
    Panel().GetWatermarkSettingsWidget()->SetImagePath(MediaFixture::Path(Media::Png));
    Panel().GetActionApplyEffect()->click();
    // A click() made from code does not take the focus as a mouse click can, so it is moved by
    // hand. Only then do the colours below show the checked look alone.
    Panel().GetActionApplyEffect()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(image->isChecked());
    EXPECT_EQ(Face(image), marked) << "Image keeps its mark after Apply";
    EXPECT_EQ(Face(captions), unmarked);

    // A click on the button that is on leaves it on.
    QTest::mouseClick(image, Qt::LeftButton);
    // Checkable buttons normally toggle, so without an exclusive choice this second click would
    // leave neither button on.
    EXPECT_TRUE(image->isChecked());
    EXPECT_FALSE(captions->isChecked());
}

TEST(WatermarkSwitch, AnnouncesTheShownPageOnlyWhileOneOfItsPagesIsInUse)
{
    qRegisterMetaType<std::string>();
    // The widget stands alone here, with no mediator or controller that could put one of its pages
    // in use.
    WatermarkWidget page;
    QSignalSpy image(&page, &WatermarkWidget::ImageWatermarkActivated);
    QSignalSpy captions(&page, &WatermarkWidget::CaptionsActivated);
    QSignalSpy applied(&page, &WatermarkWidget::AppliedChanged);
    const auto* stack = page.findChild<QStackedWidget*>("stackedWidget");
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->currentWidget(), page.GetCaptionsWidget()) << "the captions page first";
    // The image page has index 0, yet the captions page is the current one at the start. The start
    // page is therefore a choice of the widget and not just the first page of the stack.
    EXPECT_EQ(stack->indexOf(page.GetWatermarkWidget()), 0);
    EXPECT_TRUE(page.GetCaptionsButton()->isChecked());
    EXPECT_FALSE(page.GetImageButton()->isChecked());
    // The first call asks for the captions page, which is already shown, and the second really
    // switches to the image page. Neither may be announced.
    page.SetWatermarkButtonActive(false);
    page.SetWatermarkButtonActive(true);
    EXPECT_EQ(stack->currentWidget(), page.GetWatermarkWidget());
    EXPECT_TRUE(page.GetImageButton()->isChecked());
    EXPECT_FALSE(page.GetCaptionsButton()->isChecked());
    EXPECT_EQ(image.count() + captions.count(), 0) << "no page in use: the switch changes, nothing is told";

    // The inner pages' own signals are emitted directly to check the relay: the widget passes the
    // state on and adds the id of the effect it belongs to.
    emit page.GetCaptionsWidget()->ChangeAppliedState(true);
    emit page.GetWatermarkWidget()->ChangeAppliedState(false);
    // Stops the test if a signal is missing, since the lines below index into the recorded
    // emissions. In applied.at(i).at(j), i is the emission and j its argument: 0 for the effect
    // id, 1 for the state.
    ASSERT_EQ(applied.count(), 2);
    EXPECT_EQ(applied.at(0).at(0).value<std::string>(), GUI_EFFECT_CAPTIONS);
    EXPECT_TRUE(applied.at(0).at(1).toBool());
    EXPECT_EQ(applied.at(1).at(0).value<std::string>(), GUI_EFFECT_WATERMARK);
    EXPECT_FALSE(applied.at(1).at(1).toBool());
}

TEST_F(WatermarkPage, TheSwitchTellsTheEditorWhichPageTheUserWent)
{
    // Activating the effect puts the captions page in use, the condition under which the switch
    // announces its changes.
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    QSignalSpy image(&Page(), &WatermarkWidget::ImageWatermarkActivated);
    QSignalSpy captions(&Page(), &WatermarkWidget::CaptionsActivated);
    Page().SetWatermarkButtonActive(false);
    EXPECT_EQ(captions.count(), 0) << "already shown: nothing to tell";
    // click() works on a window that is not shown, so this test needs neither the theme nor a
    // visible panel.
    Page().GetImageButton()->click();
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_WATERMARK);
    Page().GetCaptionsButton()->click();
    EXPECT_EQ(captions.count(), 1);
    EXPECT_EQ(m_controller->GetActivatedEditorId(), GUI_EFFECT_CAPTIONS);
}

// One percentage to type. The name becomes the end of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct TypedRow {
    const char* name;
    const char* typed;
    int percent;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second testing::Test base.
class TypedTransparency : public WatermarkPage, public testing::WithParamInterface<TypedRow> {};

// Typed into the counter and left with Tab, the percentage stays as typed, after Apply and
// when the page is opened again from the item's record.
TEST_P(TypedTransparency, ComesBackAsTyped)
{
    Panel().window()->show();
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    CaptionsSettingsWidget* page = Panel().GetCaptionsWidget();
    page->GetTextEdit()->setPlainText("Hello");
    QSpinBox* counter = page->GetTransparencyCounter();
    // Keyboard focus takes effect only in the active window, so the window is shown and activated
    // before the counter gets the focus.
    QApplication::setActiveWindow(Panel().window());
    counter->setFocus();
    // Selects the old value so that the typed digits replace it instead of being added to it.
    counter->selectAll();
    QTest::keyClicks(counter, GetParam().typed);
    // Tab moves the focus away, and a spin box settles its typed text into a value when it loses
    // the focus.
    QTest::keyClick(counter, Qt::Key_Tab);
    EXPECT_EQ(counter->value(), GetParam().percent);
    EXPECT_EQ(counter->text(), QString::number(GetParam().percent) + " %");
    // The slider runs on a scale of 255 and the division truncates: 30 gives 7650 / 100 = 76, and
    // 99 gives 252. Going back the same way loses a step, as 76 * 100 / 255 is 29, so a counter
    // refilled from the slider by truncation would not show what was typed.
    EXPECT_EQ(page->GetTransparencySlider()->value(), GetParam().percent * 255 / 100);

    Panel().GetActionApplyEffect()->click();
    EXPECT_EQ(counter->value(), GetParam().percent) << "after Apply";
    // Leaving for another effect and coming back makes the captions page load its values again.
    // The text checked below shows that the applied record returned along with the percentage.
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    m_mediator->ActivateEffect(GUI_EFFECT_CAPTIONS);
    EXPECT_EQ(page->GetTextEdit()->toPlainText(), "Hello");
    EXPECT_EQ(counter->value(), GetParam().percent) << "opened again";
}

// In every row but Hundred the product with 255 does not divide evenly by 100, so rounding is at
// work: 1 gives 2.55, 49 gives 124.95 and 50 gives 127.5. Only 100 maps exactly, to 255.
INSTANTIATE_TEST_SUITE_P(All, TypedTransparency,
                         testing::Values(TypedRow{"One", "1", 1}, TypedRow{"Thirty", "30", 30}, TypedRow{"FortyNine", "49", 49},
                                         TypedRow{"Fifty", "50", 50}, TypedRow{"NinetyNine", "99", 99},
                                         TypedRow{"Hundred", "100", 100}),
                         [](const testing::TestParamInfo<TypedRow>& p) { return p.param.name; });

// At the panel's width in the Dark theme each thumbnail is whole and each caption has the room
// its text needs.
TEST_F(WatermarkPage, TheEffectsTabShowsItsThumbnailsAndCaptionsWhole)
{
    GivenThePanelInTheDarkTheme();
    m_mediator->ActivateEffect(GUI_EFFECT_EFFECTS);
    Converter::EffectsSettingsWidget* page = Panel().GetEffectsSettingsWidget();
    ASSERT_TRUE(page->isVisible());
    // The page's area in its own coordinates; the thumbnails and captions are mapped to the same
    // coordinates below.
    const QRect shown(QPoint(0, 0), page->size());
    for (const std::string* id : {&GUI_EFFECT_FIX_VERT_VIDEO, &GUI_EFFECT_FISH_EYE, &GUI_EFFECT_OMBRELUNE, &GUI_EFFECT_WOOD,
                                  &GUI_EFFECT_WHITE_BLACK, &GUI_EFFECT_VIGNETTE, &GUI_EFFECT_SHARPEN_HIGH}) {
        Converter::VisualEffectPreview* cell = page->GetPreviewCell(*id);
        ASSERT_TRUE(cell) << *id;
        auto* button = cell->findChild<QToolButton*>("previewToolButton");
        auto* caption = cell->findChild<QLabel*>("previewLabel");
        ASSERT_TRUE(button && caption) << *id;
        // A size equal to the minimum shows that the layout has not stretched the thumbnail; the
        // check after it shows that the page's edge does not cut it off.
        EXPECT_EQ(button->size(), button->minimumSize()) << *id << ": the thumbnail at its size";
        const QRect buttonAt(button->mapTo(page, QPoint(0, 0)), button->size());
        EXPECT_TRUE(shown.contains(buttonAt)) << *id << ": the thumbnail inside the page";
        const QRect captionAt(caption->mapTo(page, QPoint(0, 0)), caption->size());
        EXPECT_TRUE(shown.contains(captionAt)) << *id << ": the caption inside the page";
        // The caption is rich text broken by <br>, so each line is measured alone, without the
        // spaces around the break. Measuring the whole text would count the tag and add up the
        // widths of all lines.
        for (const QString& line : caption->text().split("<br>"))
            EXPECT_LE(caption->fontMetrics().horizontalAdvance(line.trimmed()), caption->contentsRect().width())
                << *id << ": \"" << line.toStdString() << "\" fits";
    }
}

// A tab's dot of applied changes sits inside the tab, clear of its border and rounded corner.
TEST_F(WatermarkPage, AnAppliedTabsDotIsInsideTheTab)
{
    EffectsToolBar bar;
    // Style sheet rules can select a widget by its object name, and a bar built on its own has
    // none until it is set.
    bar.setObjectName("effectsToolBar");
    bar.setStyleSheet(DarkSheet({"Ostrane_ThemeBase", "Ostrane_Editor"}));
    bar.resize(1100, 36);
    Polish(&bar);
    bar.show();
    bar.SetEffectApplied(GUI_EFFECT_CAPTIONS, true);
    QApplication::processEvents();
    // The change was reported for the captions effect but the dot is looked for on the watermark
    // tab: captions and watermark share one tab.
    EffectsToolBarButton* tab = bar.GetButton(GUI_EFFECT_WATERMARK);
    ASSERT_TRUE(tab->IsEffectsIndicatorVisible());
    auto* dot = tab->findChild<QLabel*>("effectsIndicator");
    ASSERT_TRUE(dot);
    const int corner = 4;  // the tab's border radius
    // Takes 4 pixels off the left and right and 2 off the top and bottom. A tab of 100x36, for
    // example, leaves a rectangle of 92x32 at (4, 2).
    const QRect inside = tab->rect().adjusted(corner, corner / 2, -corner, -corner / 2);
    // geometry() is relative to the dot's parent, so it compares with the tab's rectangle only
    // while the label is a direct child of the tab.
    const QRect glyph = dot->geometry();
    EXPECT_TRUE(inside.contains(glyph)) << "dot " << glyph.x() << "," << glyph.y() << " " << glyph.width() << "x" << glyph.height()
                                        << " in a " << tab->width() << "x" << tab->height() << " tab";
}

TEST_F(WatermarkPage, TheVolumeBoxCarriesThePercentPrefixAndSuffix)
{
    m_mediator->ActivateEffect(GUI_EFFECT_ADJUST_AUDIO);
    const auto& ui = Panel().GetAdjustAudioSettingsWidget()->GetUi();
    EXPECT_EQ(ui.volumeSpinBox->prefix(), "%");
    EXPECT_EQ(ui.volumeSpinBox->suffix(), " %");
    EXPECT_EQ(ui.noiseLevelSpinBox->prefix(), "");
}

}  // namespace
}  // namespace Tavrin::Test
