// The main window's own hints on the real form: the first-run onboarding tips, the
// lossless-join and background-mode hints, each shown once and never again once the user
// said so (also after a restart, which here is a new window over the same settings), and
// the texts the window refills after a language change.
#include "App/Application.h"
#include "App/Settings/ISettingsManager.h"
#include "HelpSystem/Entity/Settings.h"
#include "Transcoder/TranscoderModel.h"
#include "src/Applications/Ostrane/MainForm.h"
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"
#include "src/Applications/Ostrane/Presets/PresetsWidget.h"
#include "Gui/Details/DragAndDropArea.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"
#include "tests/support/MediaFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

namespace Help = HelpSystem::Entity::Settings;

const std::string kJoinKey = "dont_show_file_merge_tooltip";
const std::string kBackgroundKey = "dont_show_background_mode_tooltip";

class HintsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings belong to the application and outlive every window, so a flag left by one
        // test would reach the next. The four flags are removed before the window is built, so it
        // starts as on a first run.
        for (const std::string& key : {kJoinKey, kBackgroundKey, Help::onboardingTooltipsShown, Help::isWasStartedConvert})
            Settings().Remove(key);
        Restart();
    }

    static App::ISettingsManager& Settings() { return *App::Application::GetSettingsManager(); }

    // A new run's window over the same settings, shown.
    void Restart()
    {
        // The old window is destroyed before the new one is constructed. Assignment alone would
        // build the new one first, leaving two windows alive over the same model and settings.
        // Widget pointers taken before this call dangle afterwards.
        m_window.reset();
        m_window = std::make_unique<MainForm>(m_model, nullptr);
        m_window->resize(1100, 760);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The reference is const but the widgets it points to are not, so tests may show or hide them
    // through it.
    const Ui_MainFormClass& Ui() const { return m_window->GetUi(); }

    // The onboarding tips on screen: their headers.
    QStringList VisibleTips() const
    {
        QStringList headers;
        // The tip frames share one object name, and a closed one may still be a child of the
        // window, so only visible frames count.
        for (QFrame* frame : m_window->findChildren<QFrame*>("onboardingTooltip")) {
            if (frame->isVisible())
                headers << frame->findChild<QLabel*>("onboardingTooltipHeader")->text();
        }
        return headers;
    }

    // The search by object name is recursive and gives null when nothing matches. The window owns
    // the hint, so it has to be looked up again after Restart.
    ToolTipWidget* Hint(const char* name) const { return m_window->findChild<ToolTipWidget*>(name); }

    // Calling by name reaches a slot whatever its C++ access, and fails the test when no such slot
    // exists. On the window's own thread the slot has finished when this returns.
    void Invoke(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(m_window.get(), slot)); }

    // Declared before the window that is built on it: members are destroyed in reverse order, so
    // the model outlives the window.
    TranscoderModel m_model;
    std::unique_ptr<MainForm> m_window;
};

TEST_F(HintsTest, TheAddFilesTipPointsAtTheDropAreaOnceAndNotAfterARestart)
{
    m_window->ShowFirstOnboarding();
    ASSERT_EQ(VisibleTips(), QStringList{"Add files"});
    QFrame* tip = nullptr;
    for (QFrame* frame : m_window->findChildren<QFrame*>("onboardingTooltip"))
        if (frame->isVisible())
            tip = frame;
    EXPECT_EQ(tip->findChild<QLabel*>("onboardingTooltipBody")->text(),
              QString::fromUtf8("Drag and drop files to the working area of \u200B\u200Bthe program."));
    // Within the window, and its arrow reaches the designed point of the drop area.
    EXPECT_TRUE(m_window->rect().contains(tip->geometry())) << "clipped";
    QWidget* arrow = nullptr;
    for (QWidget* widget : m_window->findChildren<QWidget*>("onboardingTooltipArrow"))
        if (widget->isVisible())
            arrow = widget;
    ASSERT_NE(arrow, nullptr);
    const QWidget* area = Ui().dragFilesArea;
    // The designed point is given for an area of 1038 by 636 and scaled to the actual size.
    // Multiplying before dividing matters in integers: 518 / 1038 alone would be 0, while an area
    // 519 wide gives 259.
    const QPoint point(518 * area->width() / 1038, 290 * area->height() / 636);
    const QPoint anchor = area->mapTo(m_window.get(), point);
    // The designed point lies on the area's picture: the arrow points at the column of content
    // through it (the picture and the invitation), from just outside it, so none of it is covered.
    QRect column;
    // Only direct children have geometry in the area's own coordinates, the ones the point uses.
    // The union starts from a null rectangle, so if no child spans the point's x, the containment
    // check below fails.
    for (const QWidget* child : area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisible() && child->geometry().left() <= point.x() && child->geometry().right() >= point.x())
            column |= child->geometry();
    ASSERT_TRUE(column.contains(point));
    // Moved to window coordinates only now, since the check above compared it with a point in area
    // coordinates.
    column.translate(area->mapTo(m_window.get(), QPoint(0, 0)));
    const QRect pointer = arrow->geometry();
    EXPECT_TRUE(pointer.left() <= anchor.x() + 2 && pointer.right() >= anchor.x() - 2)
        << "arrow " << pointer.x() << "," << pointer.y() << " anchor " << anchor.x();
    // QRect::bottom() is the last row inside, hence the + 1. For a column with rows 100 to 299, an
    // arrow below it starts at 300 and one above it ends at 99, each within two pixels.
    EXPECT_TRUE(std::abs(pointer.top() - (column.bottom() + 1)) <= 2 || std::abs(pointer.bottom() + 1 - column.top()) <= 2)
        << "arrow " << pointer.x() << "," << pointer.y() << " column " << column.top() << ".." << column.bottom();
    // The column is shrunk by the same two pixels, so an overlap allowed by the tolerance above
    // does not fail here.
    EXPECT_FALSE(pointer.intersects(column.adjusted(2, 2, -2, -2)));
    // The setting is read as a bit mask, and only its lowest bit, the one for this tip, is
    // checked.
    EXPECT_EQ(Settings().GetInt(Help::onboardingTooltipsShown, 0) & 1, 1);

    Restart();
    m_window->ShowFirstOnboarding();
    EXPECT_TRUE(VisibleTips().isEmpty());
}

TEST_F(HintsTest, AddingFilesTakesTheAddFilesTipAwayForGood)
{
    m_window->ShowFirstOnboarding();
    ASSERT_EQ(VisibleTips(), QStringList{"Add files"});
    m_window->AddFiles({MediaFixture::Path(Media::Mp4)});
    EXPECT_TRUE(VisibleTips().isEmpty());
    Restart();
    m_window->ShowFirstOnboarding();
    EXPECT_TRUE(VisibleTips().isEmpty());
}

TEST_F(HintsTest, ABatchStartingClosesTheTipOnScreen)
{
    m_window->ShowFirstOnboarding();
    ASSERT_EQ(VisibleTips(), QStringList{"Add files"});
    // The status handler is called directly, so no conversion has to run.
    m_window->OnTranscoderModelStatusChanged(TranscoderModel::StatusConverting);
    EXPECT_TRUE(VisibleTips().isEmpty());
}

TEST_F(HintsTest, NoOnboardingOnceAConversionWasStarted)
{
    // Written after SetUp has built the window, so the test passes only if the setting is read
    // when the tip is about to be shown.
    Settings().SetBool(Help::isWasStartedConvert, true);
    m_window->ShowFirstOnboarding();
    EXPECT_TRUE(VisibleTips().isEmpty());
}

TEST_F(HintsTest, TheJoinHintSitsLeftOfTheJoinSwitchOncePerRunAndNeverAfterItsBoxIsTicked)
{
    ToolTipWidget* hint = Hint("losslessJoinHint");
    m_window->OnUpdateJoinState(true, false);
    EXPECT_FALSE(hint->isVisible()) << "not without a lossless join";

    m_window->OnUpdateJoinState(true, true);
    ASSERT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->findChild<QLabel*>("headerTextLabel")->text(), "<b>Would you like to merge the added files?</b>");
    const QCheckBox* join = Ui().joinCheckBox;
    const QPoint corner = join->mapToGlobal(QPoint(join->width() - 1, 0));
    // Measured from the checkbox's top right pixel in screen coordinates. With that corner at
    // (800, 400) and a hint of 300 by 120, the hint sits at (485, 280).
    EXPECT_EQ(hint->pos(), QPoint(corner.x() - hint->width() - 15, corner.y() - hint->height()));

    hint->hide();
    m_window->OnUpdateJoinState(true, true);
    EXPECT_FALSE(hint->isVisible()) << "once per run";
    // Hiding the hint stores nothing: the limit of once per run lives in the window, apart from
    // the saved choice.
    EXPECT_FALSE(Settings().GetBool(kJoinKey, false));

    hint->findChild<QCheckBox*>("dontShowTooltipCheckBox")->setChecked(true);
    EXPECT_TRUE(Settings().GetBool(kJoinKey, false));
    // A new window has not shown the hint yet, so only the saved choice can keep it away now.
    Restart();
    m_window->OnUpdateJoinState(true, true);
    EXPECT_FALSE(Hint("losslessJoinHint")->isVisible());
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct RemainingRow {
    const char* name;
    std::int64_t remainingSeconds;
    bool shown;
};

class BackgroundHintTest : public HintsTest, public ::testing::WithParamInterface<RemainingRow> {};

// The whole remaining time decides; its seconds within the minute do not.
TEST_P(BackgroundHintTest, OffersTheHintAboveTheTrayButtonOnlyForALongerBatch)
{
    Ui().minimizeToTray->setVisible(true);  // as with a system tray
    // The slot takes no argument and works from the last reported progress, so the progress has to
    // come first.
    m_window->OnChangeTotalProgress(Progress{40, 0, GetParam().remainingSeconds});
    Invoke("AvailabilityBackgroundModeToolTipT");
    ToolTipWidget* hint = Hint("backgroundModeHint");
    ASSERT_EQ(hint->isVisible(), GetParam().shown);
    if (!GetParam().shown)
        return;
    EXPECT_EQ(hint->findChild<QLabel*>("headerTextLabel")->text(), "<b>Background mode</b>");
    const QPushButton* button = Ui().minimizeToTray;
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 1, 0));
    EXPECT_EQ(hint->pos(), QPoint(corner.x() - hint->width(), corner.y() - hint->height()));
}

// 19 and 20 pin the threshold. 65 and 3605 seconds both leave 5 within the minute, so a check of
// that part alone would wrongly refuse them.
INSTANTIATE_TEST_SUITE_P(Rows, BackgroundHintTest,
                         ::testing::Values(RemainingRow{"Unknown", -1, false}, RemainingRow{"Zero", 0, false},
                                           RemainingRow{"NineteenSeconds", 19, false},
                                           RemainingRow{"TwentySeconds", 20, true},
                                           RemainingRow{"OneMinuteFiveSeconds", 65, true},
                                           RemainingRow{"OneHourFiveSeconds", 3605, true}),
                         [](const ::testing::TestParamInfo<RemainingRow>& row) { return row.param.name; });

TEST_F(HintsTest, TheBackgroundHintWaitsWhileTheTimeIsUnknownAndComesOncePerRun)
{
    Ui().minimizeToTray->setVisible(true);
    ToolTipWidget* hint = Hint("backgroundModeHint");
    // An unknown time must not use up the run's single showing, or the later call with 600 seconds
    // would show nothing.
    m_window->OnChangeTotalProgress(Progress{1, 0, -1});
    Invoke("AvailabilityBackgroundModeToolTipT");
    EXPECT_FALSE(hint->isVisible());
    m_window->OnChangeTotalProgress(Progress{5, 0, 600});
    Invoke("AvailabilityBackgroundModeToolTipT");
    ASSERT_TRUE(hint->isVisible()) << "a later tick of the same batch";
    hint->hide();
    Invoke("AvailabilityBackgroundModeToolTipT");
    EXPECT_FALSE(hint->isVisible());

    hint->findChild<QCheckBox*>("dontShowTooltipCheckBox")->setChecked(true);
    EXPECT_TRUE(Settings().GetBool(kBackgroundKey, false));
    Restart();
    // The new window has its own tray button, which must be made visible again, or the hint would
    // be absent for that reason instead of the saved choice.
    Ui().minimizeToTray->setVisible(true);
    m_window->OnChangeTotalProgress(Progress{5, 0, 600});
    Invoke("AvailabilityBackgroundModeToolTipT");
    EXPECT_FALSE(Hint("backgroundModeHint")->isVisible());
}

TEST_F(HintsTest, WithoutATrayButtonThereIsNoBackgroundHint)
{
    Ui().minimizeToTray->setVisible(false);
    // 600 seconds is long enough for the hint, so the hidden button alone decides.
    m_window->OnChangeTotalProgress(Progress{5, 0, 600});
    Invoke("AvailabilityBackgroundModeToolTipT");
    EXPECT_FALSE(Hint("backgroundModeHint")->isVisible());
}

TEST_F(HintsTest, ALanguageChangeKeepsTheRemainingTimeAndTheHintTexts)
{
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    m_window->OnChangeTotalProgress(Progress{10, 0, 3725});
    Invoke("UpdateRemainingTime");
    ASSERT_EQ(Ui().remainingTimeLabel->text(), "01:02:05");
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and be sent again below.
    QCoreApplication::sendEvent(m_window.get(), &change);
    EXPECT_EQ(Ui().remainingTimeLabel->text(), "01:02:05");
    EXPECT_EQ(Hint("backgroundModeHint")->findChild<QLabel*>("headerTextLabel")->text(), "<b>Background mode</b>");
    EXPECT_EQ(Hint("losslessJoinHint")->findChild<QCheckBox*>()->text(), "Don't show lossless merge tooltip again");

    // Hidden labels stay hidden.
    Ui().remainingTimeLabel->hide();
    QCoreApplication::sendEvent(m_window.get(), &change);
    EXPECT_TRUE(Ui().remainingTimeLabel->isHidden());
}

TEST_F(HintsTest, TheHelpButtonOpensThePresetsPanelBeforeTheHelpWindow)
{
    MinimizePanelButton* panelButton = m_window->GetMinimizePanelButton();
    panelButton->setIsMinimized(true);
    std::vector<bool> minimizedWhenAsked;
    // The panel's state is recorded at the moment of the signal, as its state after the click
    // would not show which came first. The single expected entry also proves that the signal came
    // exactly once.
    QObject::connect(m_window.get(), &MainForm::OpenHelpWindow,
                     [&] { minimizedWhenAsked.push_back(panelButton->isMinimized()); });
    QTest::mouseClick(Ui().helpButton, Qt::LeftButton);
    EXPECT_EQ(minimizedWhenAsked, std::vector<bool>{false});
    EXPECT_TRUE(Ui().presetsPanel->isVisible());
}

}  // namespace
}  // namespace Tavrin::Test
