// The intro tutorial on the real window: the hint under the help button (from the fourth
// launch, once per installation, kept under the button), the tutorial panel and its
// choices, and the sample video, which is told by its path and leaves the list when the
// user adds files of their own.
#include "App/Application.h"
#include "App/Customization/CustomizationManager.h"
#include "App/LaunchType/LaunchTypeProcessor.h"
#include "App/Settings/ISettingsManager.h"
#include "App/Settings/SettingsStoreInterfaces.h"
#include "Core/AppLocations.h"
#include "HelpSystem/Entity/Settings.h"
#include "HelpSystem/TutorialComponent.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/ApplicationSettingsKeys.h"
#include "src/Applications/Ostrane/SettingsDialog.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialMediator.h"
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"
#include "src/Applications/Ostrane/Tutorials/MainFormTutorialMediator.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"
#include "tests/src/Applications/Ostrane/Mediators/OrchestratorFixture.h"
#include "tests/support/MediaFixture.h"

#include <QFrame>
#include <QLabel>
#include "tests/src/Applications/Ostrane/Preferences/PreferencesFixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <chrono>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using Converter::IntroTutorialMediator;

// Runs the intro tutorial against a real main window, transcoder model and settings dialog, over
// the application's own settings store. The fixture clears the stored flags, then Start() rebuilds
// the dialog and the mediator over whatever is stored, which is how a test plays a later launch.
// Tests set launches, days or settings first and call Start() after, then feed the model or click
// widgets, pump events and check widgets, settings and the removal spy. In the fixture, nothing
// carries the window's AddItem signal into the model, so tests add items themselves; the last test
// wires the whole path through the orchestrator.
App::ISettingsManager& AppSettings() { return *App::Application::GetSettingsManager(); }

// Absolute and with native separators because the tests compare it as text with the path that
// AddItem carries and with the item's source path.
QString SamplePath()
{
    return QDir::toNativeSeparators(QFileInfo(
        (Core::AppLocations::GetLocations().GetBaseFolder() / "resources/tutorial/TutorialSample.mp4").toQString())
                                        .absoluteFilePath());
}

// Writes the first launch into the product settings, a different manager from AppSettings(). The
// extra 60 seconds put it just past a whole number of days: for 7 days it is 604800 + 60 = 604860
// seconds ago, which is still 7 whole days. Call it before Start(), so that the new mediator meets
// the changed date.
void SetDaysPassed(int days)
{
    const long long now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    App::Application::GetProductSettingsManager()->SetInt64(App::LaunchTypeProcessor::KEY_FIRST_LAUNCH,
                                                             now - days * 86400LL - 60);
}

// A customization file of its own, naming the sample.
std::shared_ptr<App::CustomizationManager> CustomizationNaming(const QTemporaryDir& folder, const QString& name)
{
    const QString path = folder.filePath("Custom.ini");
    QFile file(path);
    // EXPECT and not ASSERT, since gtest's fatal assertions cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QString("[General]\nTUTORIAL_VIDEO_NAME=%1\n").arg(name).toUtf8());
    // Closed before the manager is made, so that the written text is on disk when the manager is
    // given the path.
    file.close();
    return std::make_shared<App::CustomizationManager>(ioPath::from(path));
}

// The mediator is built from references to the window, model, dialog, customization and tutorial
// root, so each of these has to outlive it. Members are declared in that order, and TearDown() and
// Start() drop the mediator before what it refers to.
class IntroTutorialTest : public ::testing::Test {
protected:
    // Flags go first because a value left by an earlier test would change what the mediator shows.
    // The tree must exist before Start(), which passes its root tutorial to the mediator.
    void SetUp() override
    {
        // The literal is wrapped in std::string because a braced list in a range-for needs
        // elements of one type.
        for (const std::string& key : {std::string("helpButtonTooltipShown"), Settings::showIntroTutorial,
                                       Settings::showSettingsIntroTutorialCheckbox, Settings::isTutorialPanelShowed})
            AppSettings().Remove(key);
        SetDaysPassed(0);
        m_window.resize(1100, 760);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_tree = std::make_unique<Converter::MainFormTutorialMediator>(m_window, m_model);
        Start();
    }

    // Releases the mediator, then the tree whose root it was given, then empties the model. The
    // last event pass lets queued work run while the window and the model still exist.
    void TearDown() override
    {
        m_intro.reset();
        m_tree.reset();
        m_model.RemoveAllItems();
        QCoreApplication::processEvents();
    }

    // A new run of the tutorial (and its preferences dialog) over the same settings.
    void Start(std::shared_ptr<App::ICustomizationManager> customization = nullptr)
    {
        // The old mediator goes before the customization and dialog it refers to are replaced
        // below.
        m_intro.reset();
        m_customization = customization ? std::move(customization) : App::Application::GetCustomizationManager();
        auto services = m_world.Services();
        // The dialog gets the same settings manager as the mediator in place of the one from
        // m_world, so that what one stores the other can see.
        services.application = App::Application::GetSettingsManager();
        m_dialog = std::make_unique<SettingsDialog>(nullptr, services);
        // The launch count is passed as a callable that reads m_launches when asked, not as a
        // number fixed here.
        m_intro = std::make_unique<IntroTutorialMediator>(m_window, m_model, *m_dialog, *m_customization, AppSettings(),
                                                          *m_tree->GetRootTutorial(), [this] { return m_launches; });
        // A fresh spy for the new mediator: its count starts at zero after each Start().
        m_removals = std::make_unique<QSignalSpy>(m_intro.get(), &IntroTutorialMediator::RemoveItemRequested);
    }

    // The engine's calls reach the tutorial within the GUI thread's budget per pass of its
    // events: a call that does not fit in one pass runs in the next.
    static void Settle()
    {
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
    }

    // Looked up by object name on each call, so no pointer is kept from one Start() to the next.
    QWidget* Hint() const { return m_window.findChild<QWidget*>("mainFormHelpHint"); }
    Converter::IntroTutorialPanel* Panel() const { return m_window.GetUi().tutorialPanel; }

    // Puts the item straight into the model, past the window's AddItem signal, and lets the
    // tutorial react before returning. The returned uid is the last in the model's list, which
    // relies on a new item being appended at the end.
    std::uint32_t AddToModel(const QString& path)
    {
        m_model.AddItem(ioPath::from(path), nullptr);
        QCoreApplication::processEvents();
        return m_model.GetItemUids().back();
    }

    // The hint's top-right corner on the help button's bottom-right corner, once the window's
    // layout has settled.
    void ExpectHintUnderTheHelpButton() const
    {
        const QWidget* button = m_window.GetUi().helpButton;
        // Both corners are taken in global coordinates, as the two widgets may have different
        // parents. A hint 200 wide at x 800 and a button 40 wide at x 960 both give 1000. As
        // lambdas they are measured anew at each poll.
        const auto hintCorner = [&] { return Hint()->mapToGlobal(QPoint(Hint()->width(), 0)); };
        const auto buttonCorner = [&] { return button->mapToGlobal(QPoint(button->width(), button->height())); };
        const bool settled = QTest::qWaitFor([&] { return hintCorner() == buttonCorner(); }, 5000);
        EXPECT_TRUE(settled);
        // Repeated by axis after the wait, so that a failure prints the two positions and not just
        // that the time ran out.
        EXPECT_EQ(hintCorner().x(), buttonCorner().x());
        EXPECT_EQ(hintCorner().y(), buttonCorner().y());
    }

    DialogWorld m_world;
    TranscoderModel m_model;
    MainForm m_window{m_model, nullptr};
    std::unique_ptr<Converter::MainFormTutorialMediator> m_tree;
    // Shared ownership keeps the customization alive for as long as the mediator holds its
    // reference.
    std::shared_ptr<App::ICustomizationManager> m_customization;
    std::unique_ptr<SettingsDialog> m_dialog;
    std::unique_ptr<IntroTutorialMediator> m_intro;
    std::unique_ptr<QSignalSpy> m_removals;
    // Tests of the fourth-launch rule raise this before Start(). At the default of 1 the hint can
    // still come at a batch's end, as the tests below show.
    std::uint64_t m_launches = 1;
};

// A first-run tip ("Add files", "Choose a format") goes when the help window opens and none
// comes while it is open: it would cover the tour's first card.
TEST_F(IntroTutorialTest, TheTourIsNotCoveredByTheFirstRunTips)
{
    namespace Keys = HelpSystem::Entity::Settings;
    // Clears the stored marks that would keep a tip from being due. SetUp() does not touch these
    // keys, so the test has to do it.
    const auto resetTips = [] {
        for (const std::string& key : {Keys::onboardingTooltipsShown, Keys::isWasStartedConvert})
            AppSettings().Remove(key);
    };
    // Several frames may share this object name, and hidden ones are skipped, so the list holds
    // the headers of the tips on screen.
    const auto visibleTips = [&] {
        QStringList headers;
        for (QFrame* frame : m_window.findChildren<QFrame*>("onboardingTooltip"))
            if (frame->isVisible())
                headers << frame->findChild<QLabel*>("onboardingTooltipHeader")->text();
        return headers;
    };
    resetTips();
    m_window.ShowFirstOnboarding();
    // Shows that a tip does come when nothing prevents it; without this, the empty lists below
    // would prove nothing.
    ASSERT_EQ(visibleTips(), QStringList{"Add files"});
    m_window.GetUi().helpButton->click();
    Settle();
    ASSERT_TRUE(m_tree->GetRootTutorial()->IsExpanded());
    EXPECT_TRUE(visibleTips().isEmpty()) << visibleTips().join(", ").toStdString();
    // Cleared again so that a missing tip cannot be put down to one already recorded as shown.
    resetTips();
    m_window.ShowFirstOnboarding();
    EXPECT_TRUE(visibleTips().isEmpty()) << "none while the tour is open: " << visibleTips().join(", ").toStdString();
    // Leaves no marks behind, since the next test's SetUp() does not remove these two keys.
    resetTips();
}

TEST_F(IntroTutorialTest, TheHelpHintComesAtTheFourthLaunchOnceUnderTheButtonAndNeverAgain)
{
    // One below the threshold: adding a file at launch 3 brings no hint, while the same step at
    // launch 4 does.
    m_launches = 3;
    Start();
    AddToModel(MediaFixture::Path(Media::Mp4));
    EXPECT_FALSE(Hint()->isVisible()) << "third launch";

    m_launches = 4;
    Start();
    AddToModel(MediaFixture::Path(Media::Mkv));
    ASSERT_TRUE(Hint()->isVisible());
    ExpectHintUnderTheHelpButton();
    // Read with a default of false, so true means the flag was really stored when the hint
    // appeared.
    EXPECT_TRUE(AppSettings().GetBool("helpButtonTooltipShown", false));

    // The window grows: the hint follows the button.
    m_window.resize(1300, 820);
    ExpectHintUnderTheHelpButton();

    QTest::mouseClick(Hint()->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    EXPECT_FALSE(Hint()->isVisible());
    // Launch 5 is past the threshold too, so the stored flag is what keeps the hint away here.
    m_launches = 5;
    Start();
    AddToModel(MediaFixture::Path(Media::Avi));
    EXPECT_FALSE(Hint()->isVisible()) << "once per installation";
}

TEST_F(IntroTutorialTest, ABatchStartingTakesTheHintOffTheFirstRow)
{
    m_launches = 4;
    Start();
    AddToModel(MediaFixture::Path(Media::Mp4));
    ASSERT_TRUE(Hint()->isVisible());
    // The first argument marks a batch as running, and that takes the hint down without a click on
    // its close button.
    m_model.SetTranscoding(true, false);
    Settle();
    EXPECT_FALSE(Hint()->isVisible());
    // Shown once: the batch's end does not bring it back.
    m_model.SetTranscoding(false, false);
    m_model.OnAllTranscodingCompleted(true, {});
    Settle();
    EXPECT_FALSE(Hint()->isVisible());
}

TEST_F(IntroTutorialTest, ABatchEndingOutOfSightShowsNoHintTheNextOneInSightDoes)
{
    // A batch that ends while the window is hidden must not use up the single showing. The flag
    // therefore stays unset, and the next end with the window visible brings the hint. An aborted
    // batch counts as an end as well.
    m_window.hide();
    m_model.OnAllTranscodingCompleted(true, {});
    QCoreApplication::processEvents();
    EXPECT_FALSE(AppSettings().GetBool("helpButtonTooltipShown", false));
    m_window.show();
    m_model.OnAllTranscodingAborted({});
    QCoreApplication::processEvents();
    EXPECT_TRUE(Hint()->isVisible());
}

TEST_F(IntroTutorialTest, ClickingTheHelpButtonSparesTheHintForThisRunOnly)
{
    QTest::mouseClick(m_window.GetUi().helpButton, Qt::LeftButton);
    // The help window is closed again, so that its being open is not what holds the hint back.
    m_tree->GetRootTutorial()->SetExpanded(false);
    m_model.OnAllTranscodingCompleted(true, {});
    QCoreApplication::processEvents();
    EXPECT_FALSE(Hint()->isVisible());
    // The click is remembered by the running mediator and not in the settings, so a later launch
    // may still show the hint.
    EXPECT_FALSE(AppSettings().GetBool("helpButtonTooltipShown", false));
}

TEST_F(IntroTutorialTest, TheFirstBatchOffersThePanelAndItsOptionOncePerInstallation)
{
    m_model.OnAllTranscodingCompleted(false, {});
    QCoreApplication::processEvents();
    // isHidden() looks at the panel's own hidden state, while isVisible() would also depend on its
    // ancestors.
    EXPECT_TRUE(!Panel()->isHidden());
    EXPECT_TRUE(m_dialog->GetShowIntroTutorial());
    // The dialog itself is never shown here, so isVisible() would be false in any case;
    // isVisibleTo() asks whether the frame would appear along with the dialog.
    EXPECT_TRUE(m_dialog->findChild<QWidget*>("showTutorialFrame")->isVisibleTo(m_dialog.get()));
    EXPECT_TRUE(AppSettings().GetBool(Settings::showIntroTutorial, false));
    EXPECT_TRUE(AppSettings().GetBool(Settings::isTutorialPanelShowed, false));

    // QTest sends the click to the button itself, so it works although on day 0 the panel does not
    // yet offer the button.
    QTest::mouseClick(Panel()->findChild<QPushButton*>("closeTutorialPanelButton"), Qt::LeftButton);
    m_model.OnAllTranscodingCompleted(true, {});
    QCoreApplication::processEvents();
    EXPECT_FALSE(!Panel()->isHidden()) << "offered once";
}

TEST_F(IntroTutorialTest, ClosingThePanelRemovesItsOptionAndKeepsItClosedOnLaterStarts)
{
    // Stored before Start(), because the new mediator takes the panel's state from this setting.
    AppSettings().SetBool(Settings::showIntroTutorial, true);
    Start();
    ASSERT_TRUE(!Panel()->isHidden());
    QTest::mouseClick(Panel()->findChild<QPushButton*>("closeTutorialPanelButton"), Qt::LeftButton);
    EXPECT_FALSE(!Panel()->isHidden());
    // The default is true here, so false can only come from a stored value and not from a missing
    // key.
    EXPECT_FALSE(AppSettings().GetBool(Settings::showIntroTutorial, true));
    EXPECT_FALSE(AppSettings().GetBool(Settings::showSettingsIntroTutorialCheckbox, true));
    EXPECT_FALSE(m_dialog->GetShowIntroTutorial());
    EXPECT_FALSE(m_dialog->findChild<QWidget*>("showTutorialFrame")->isVisibleTo(m_dialog.get()));
    Start();
    EXPECT_FALSE(!Panel()->isHidden());
}

// The name becomes the suffix of the test's name through the generator below, so it has to be
// unique and made of letters, digits or underscores.
struct DaysRow {
    const char* name;
    int days;
    bool closable;
};

class PanelCloseButtonTest : public IntroTutorialTest, public ::testing::WithParamInterface<DaysRow> {};

TEST_P(PanelCloseButtonTest, IsOfferedFromTheEighthDay)
{
    // SetUp() has already started a mediator on day 0, so the date is changed and the mediator
    // built again.
    SetDaysPassed(GetParam().days);
    Start();
    // Asked relative to the panel, so the answer does not depend on whether the panel itself is on
    // screen.
    EXPECT_EQ(Panel()->findChild<QPushButton*>("closeTutorialPanelButton")->isVisibleTo(Panel()), GetParam().closable);
}

// Days 7 and 8 are the two sides of the boundary: a first launch 604860 seconds ago keeps the
// button hidden, and one 691260 seconds ago offers it.
INSTANTIATE_TEST_SUITE_P(Days, PanelCloseButtonTest,
                         ::testing::Values(DaysRow{"FirstDay", 0, false}, DaysRow{"SeventhDay", 7, false},
                                           DaysRow{"EighthDay", 8, true}, DaysRow{"LaterOn", 30, true}),
                         [](const ::testing::TestParamInfo<DaysRow>& row) { return row.param.name; });

TEST_F(IntroTutorialTest, TheSampleIsToldByItsPathNotByComingNext)
{
    ASSERT_TRUE(QFileInfo(SamplePath()).isFile()) << "the shipped sample";
    QStringList added;
    // The request is just recorded. The test then adds the files itself and can put the user's
    // file ahead of the sample.
    QObject::connect(&m_window, &MainForm::AddItem, [&](const ioPath& path) { added << path.toQString(); });
    m_tree->GetRootTutorial()->SetExpanded(true);
    EXPECT_EQ(added, QStringList{SamplePath()});

    // A file of the user's reaches the list before the sample does: it is not the sample.
    const std::uint32_t user = AddToModel(MediaFixture::Path(Media::Mp4));
    EXPECT_FALSE(m_intro->IsTutorialItemAdded());
    const std::uint32_t sample = AddToModel(SamplePath());
    EXPECT_TRUE(m_intro->IsTutorialItemAdded());
    EXPECT_EQ(m_removals->count(), 0);

    // The next file of the user's takes the sample out, and only the sample.
    AddToModel(MediaFixture::Path(Media::Mkv));
    // Fatal, because the next line reads the first recorded signal.
    ASSERT_EQ(m_removals->count(), 1);
    EXPECT_EQ(m_removals->front().front().toUInt(), sample);
    EXPECT_NE(sample, user);
    // The mediator forgets the sample as soon as it asks for the removal. Nothing carries the
    // request out here, so the model still holds the item, yet the next file causes no second
    // request.
    EXPECT_FALSE(m_intro->IsTutorialItemAdded());
    AddToModel(MediaFixture::Path(Media::Avi));
    EXPECT_EQ(m_removals->count(), 1);
}

TEST_F(IntroTutorialTest, OpeningTheHelpWindowOverFilesAddsNoSample)
{
    AddToModel(MediaFixture::Path(Media::Mp4));
    int added = 0;
    QObject::connect(&m_window, &MainForm::AddItem, [&](const ioPath&) { ++added; });
    m_tree->GetRootTutorial()->SetExpanded(true);
    // The second way in: neither opening the help window nor the panel's start button may ask for
    // the sample while the list has a file.
    QTest::mouseClick(Panel()->findChild<QPushButton*>("startTutorialButton"), Qt::LeftButton);
    EXPECT_EQ(added, 0);
}

struct MissingRow {
    const char* name;
    const char* configured;
};

// Each row's configured value goes into a customization file as the sample's name, and Start()
// builds the mediator over it.
class MissingSampleTest : public IntroTutorialTest, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(MissingSampleTest, OnlyWarnsAndAddsNothing)
{
    QTemporaryDir folder;
    Start(CustomizationNaming(folder, GetParam().configured));
    int added = 0;
    QObject::connect(&m_window, &MainForm::AddItem, [&](const ioPath&) { ++added; });
    m_tree->GetRootTutorial()->SetExpanded(true);
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(m_tree->GetRootTutorial()->IsExpanded()) << "the tutorial goes on";
}

// One row names a path with nothing behind it, another a folder that exists, so a mere check for
// existence would not pass both.
INSTANTIATE_TEST_SUITE_P(Names, MissingSampleTest,
                         ::testing::Values(MissingRow{"AbsentFile", "resources/tutorial/Absent.mp4"},
                                           MissingRow{"AFolder", "resources"}, MissingRow{"Unset", ""}),
                         [](const ::testing::TestParamInfo<MissingRow>& row) { return row.param.name; });

// Through the orchestrator, as the program wires it: "LET'S GO!" on an empty list puts the
// sample into the list, and the user's first file takes it out again.
TEST(IntroTutorialWiring, LetsGoBringsTheSampleAndTheUsersFileTakesItOut)
{
    // This test has no fixture to clear the flags. The panel's setting is then switched on before
    // the mediator is built.
    for (const std::string& key : {std::string("helpButtonTooltipShown"), Settings::showIntroTutorial})
        AppSettings().Remove(key);
    AppSettings().SetBool(Settings::showIntroTutorial, true);
    OrchestratorFixture fixture;
    fixture.m_window.resize(1100, 760);
    fixture.m_window.show();
    Converter::MainFormTutorialMediator tree(fixture.m_window, fixture.m_model);
    DialogWorld world;
    auto services = world.Services();
    services.application = App::Application::GetSettingsManager();
    SettingsDialog dialog(nullptr, services);
    // Declared after everything it refers to, so it is destroyed first. The launch count is fixed
    // at 1, below the hint's threshold.
    IntroTutorialMediator intro(fixture.m_window, fixture.m_model, dialog, *App::Application::GetCustomizationManager(),
                                AppSettings(), *tree.GetRootTutorial(), [] { return std::uint64_t{1}; });
    // The mediator just asks for a removal; this connection lets the orchestrator carry it out,
    // and without it the sample would stay in the list.
    QObject::connect(&intro, &IntroTutorialMediator::RemoveItemRequested, fixture.m_mediator.get(),
                     &TranscoderMediator::RemoveItemFromModel);

    QTest::mouseClick(fixture.m_window.GetUi().tutorialPanel->findChild<QPushButton*>("startTutorialButton"),
                      Qt::LeftButton);
    EXPECT_TRUE(tree.GetRootTutorial()->IsExpanded());
    // The sample travels through the window and the orchestrator, so it has to be waited for.
    // Fatal, since the lines below read item 0.
    ASSERT_TRUE(WaitUntil([&] { return intro.IsTutorialItemAdded(); }));
    ASSERT_EQ(fixture.m_model.GetItemCount(), 1u);
    EXPECT_EQ(fixture.m_model.GetItemByIndex(0)->GetSourcePath().toQString(), SamplePath());

    fixture.m_window.AddFiles({MediaFixture::Path(Media::Mp4)});
    // A count of 1 already holds while the sample is alone in the list, so the wait also needs the
    // mediator to have let the sample go.
    ASSERT_TRUE(WaitUntil([&] { return !intro.IsTutorialItemAdded() && fixture.m_model.GetItemCount() == 1; }));
    EXPECT_EQ(QFileInfo(fixture.m_model.GetItemByIndex(0)->GetSourcePath().toQString()).fileName(),
              QFileInfo(MediaFixture::Path(Media::Mp4)).fileName());
    // One more pass gives a late or repeated removal the chance to show; the user's file has to
    // stay.
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.m_model.GetItemCount(), 1u);
}

}  // namespace
}  // namespace Tavrin::Test
