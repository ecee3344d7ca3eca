/*
 * Checks the onboarding tips from the rules down to the widgets. TooltipInteractor decides whether
 * a step may appear, asks a presenter to show it by number and keeps progress in a settings store
 * that outlives a start. The layout and target tests check plain geometry: where the anchor is,
 * and where tooltip and arrow go around it. The remaining tests join factory, adapters, limiter
 * and presenter over a real window, which has to be shown and laid out before positions mean
 * anything.
 */
#include "App/Settings/IniSettingsStore.h"
#include "HelpSystem/Adapters/ArrowTooltipCompositePresenter.h"
#include "HelpSystem/Adapters/MainWindowTooltipPresenter.h"
#include "HelpSystem/Adapters/TooltipArrowPresenter.h"
#include "HelpSystem/Adapters/TooltipPresenter.h"
#include "HelpSystem/Details/FrameContentLimiter.h"
#include "HelpSystem/Details/OnboardingTooltip.h"
#include "HelpSystem/Details/TargetAdapter.h"
#include "HelpSystem/Details/TooltipArrow.h"
#include "HelpSystem/Details/TooltipFactory.h"
#include "HelpSystem/Entity/Settings.h"
#include "HelpSystem/UseCases/TooltipInteractor.h"
#include "Gui/Details/DragAndDropArea.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace Tavrin;
using namespace Tavrin::HelpSystem;
using Adapters::ArrowTooltipCompositePresenter;
using Direction = Adapters::ITooltipArrowWidget::Direction;
using UseCases::TooltipInteractor;

namespace {

// Stands in for the real presenter and keeps both the tip now on screen and the history of tips
// shown. The value -1 means that none is shown, as with the real presenter.
class FakePresenter : public UseCases::IMainWindowTooltipPresenter {
public:
    bool ShowTooltip(int type) override
    {
        // A refused tip is neither recorded nor made current, and the false result tells the
        // interactor that the user did not see the step.
        if (!targetVisible)
            return false;
        shownTypes.push_back(type);
        shown = type;
        return true;
    }
    void HideTooltip() override { shown = -1; }
    int GetShownTooltip() const override { return shown; }

    bool targetVisible = true;
    int shown = -1;
    std::vector<int> shownTypes;
};

// Each test has its own settings file in a temporary directory, so progress from one test cannot
// reach another.
class TooltipInteractorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_shared<App::IniSettingsStore>(m_dir.filePath("app.ini"));
    }

    // Imitates a program start: a new presenter with an empty history and a new interactor over
    // the same settings. What a second call remembers can therefore come only from the store. The
    // launch number is passed on before a test asks for a step.
    std::unique_ptr<TooltipInteractor> Start(std::uint64_t launch)
    {
        m_presenter = std::make_shared<FakePresenter>();
        auto interactor = std::make_unique<TooltipInteractor>(m_presenter, m_settings);
        interactor->UpdateLaunchCount(launch);
        return interactor;
    }

    // Declared first so that it is destroyed last: the directory must still exist while the
    // settings store is alive.
    QTemporaryDir m_dir;
    std::shared_ptr<App::IniSettingsStore> m_settings;
    std::shared_ptr<FakePresenter> m_presenter;
};

}  // namespace

TEST_F(TooltipInteractorTest, FirstLaunchWalksTheThreeStepsInOrderOnce)
{
    auto onboarding = Start(1);
    onboarding->ShowConvertOnboardingTooltip();  // a preset chosen while loading: too early
    onboarding->ShowAddFilesOnboardingTooltip();
    EXPECT_EQ(m_presenter->shown, TooltipInteractor::AddFiles);
    onboarding->OnItemAdded();
    // Adding a file completes the first step, so its tip goes away without the user closing it.
    EXPECT_EQ(m_presenter->shown, -1);
    onboarding->ShowChooseFormatOnboardingTooltip();
    EXPECT_EQ(m_presenter->shown, TooltipInteractor::ChooseFormat);
    onboarding->ShowConvertOnboardingTooltip();
    EXPECT_EQ(m_presenter->shown, TooltipInteractor::Convert);
    // Steps already shown are asked for again and must be ignored. The history stays at three
    // entries, which also fixes the step numbers as 0, 1 and 2 in walking order.
    onboarding->ShowAddFilesOnboardingTooltip();
    onboarding->ShowChooseFormatOnboardingTooltip();
    onboarding->ShowConvertOnboardingTooltip();
    EXPECT_EQ(m_presenter->shownTypes, std::vector<int>({0, 1, 2}));

    // The next start remembers every step.
    auto second = Start(2);
    second->ShowAddFilesOnboardingTooltip();
    second->ShowChooseFormatOnboardingTooltip();
    second->ShowConvertOnboardingTooltip();
    // The history belongs to the presenter of this start, so an empty one means that no step was
    // repeated.
    EXPECT_TRUE(m_presenter->shownTypes.empty());
}

// The first start ends after step one. The second refuses AddFiles, which is stored as done, and
// goes on with ChooseFormat.
TEST_F(TooltipInteractorTest, AStepInterruptedByAQuitGoesOnAtTheNextStart)
{
    auto onboarding = Start(1);
    onboarding->ShowAddFilesOnboardingTooltip();
    onboarding->OnItemAdded();
    auto second = Start(2);
    second->ShowAddFilesOnboardingTooltip();
    second->ShowChooseFormatOnboardingTooltip();
    EXPECT_EQ(m_presenter->shownTypes, std::vector<int>({TooltipInteractor::ChooseFormat}));
}

TEST_F(TooltipInteractorTest, FilesAddedBeforeThePromptSkipTheAddFilesStep)
{
    auto onboarding = Start(1);
    // The file arrives before the tip was ever shown, and that alone completes the step.
    onboarding->OnItemAdded();
    onboarding->ShowAddFilesOnboardingTooltip();
    EXPECT_TRUE(m_presenter->shownTypes.empty());
}

TEST_F(TooltipInteractorTest, AStepWhoseTargetCannotBeSeenIsOfferedAgain)
{
    auto onboarding = Start(1);
    // The first request fails because the presenter returns false. The step must not be stored as
    // done then, or the second request would show nothing.
    m_presenter->targetVisible = false;
    onboarding->ShowAddFilesOnboardingTooltip();
    m_presenter->targetVisible = true;
    onboarding->ShowAddFilesOnboardingTooltip();
    EXPECT_EQ(m_presenter->shownTypes, std::vector<int>({TooltipInteractor::AddFiles}));
}

TEST_F(TooltipInteractorTest, NothingAfterTheFirstLaunchesOrOnceAConversionStarted)
{
    // The two launch numbers lie just outside the onboarding range, one below it and one above.
    // The braces give zero the type std::uint64_t, since a braced list in a loop needs one common
    // type.
    for (std::uint64_t launch : {std::uint64_t{0}, TooltipInteractor::OnboardingLaunches + 1}) {
        auto onboarding = Start(launch);
        onboarding->ShowAddFilesOnboardingTooltip();
        EXPECT_TRUE(m_presenter->shownTypes.empty()) << launch;
    }
    // Launch 1 normally shows the tips, so here it is the stored flag that holds them back.
    m_settings->SetBool(Entity::Settings::isWasStartedConvert, true);
    auto onboarding = Start(1);
    onboarding->ShowAddFilesOnboardingTooltip();
    onboarding->ShowChooseFormatOnboardingTooltip();
    EXPECT_TRUE(m_presenter->shownTypes.empty());
}

TEST_F(TooltipInteractorTest, AConversionStartingTakesTheTipOnScreenAway)
{
    auto onboarding = Start(1);
    onboarding->ShowAddFilesOnboardingTooltip();
    onboarding->OnItemAdded();
    onboarding->ShowChooseFormatOnboardingTooltip();
    onboarding->ShowConvertOnboardingTooltip();
    ASSERT_EQ(m_presenter->shown, TooltipInteractor::Convert);
    onboarding->OnConversionStarted();
    EXPECT_EQ(m_presenter->shown, -1);
    // Nothing to hide: nothing else happens.
    onboarding->OnConversionStarted();
    EXPECT_EQ(m_presenter->shownTypes, std::vector<int>({0, 1, 2}));
}

// Layout of a 200 x 100 tooltip with a 16 x 8 arrow inside a 800 x 600 limit.
struct LayoutCase {
    // Becomes part of the test's name, so it must be unique and consist of letters, digits or
    // underscores.
    const char* name;
    QRect anchor;
    // Passed as a plain number: in the rows below, 1 puts the tooltip under the anchor and 8 puts
    // it beside.
    int placement;
    int offset;
    // Expected top left corners, in the same coordinates as the anchor and the limit.
    QPoint tooltip;
    QPoint arrow;
    // The side the arrow points to, towards the anchor. Pointing left or right it lies on its
    // side, so the 16 x 8 arrow takes 8 pixels of width. In the Beside row the anchor ends at 150,
    // so the tooltip starts at 158, and the arrow's top is 225 - 8 = 217.
    Direction direction;
};

class ArrowLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ArrowLayout, PutsTheArrowBetweenTooltipAndAnchor)
{
    const LayoutCase& c = GetParam();
    // The calculation needs sizes and rectangles only, so no widget is created here.
    const auto layout = ArrowTooltipCompositePresenter::ComputeLayout(QSize(200, 100), QSize(16, 8), c.anchor,
                                                                      QRect(0, 0, 800, 600), c.placement, c.offset);
    EXPECT_TRUE(layout.withArrow);
    EXPECT_EQ(layout.tooltip, c.tooltip);
    EXPECT_EQ(layout.arrow, c.arrow);
    EXPECT_EQ(layout.direction, c.direction);
}

// In Below the anchor's centre is x = 350 and its lower edge 140: tooltip x is 350 - 100 = 250,
// arrow x is 350 - 8 = 342, and the tooltip starts at 140 + 8 = 148. In AboveWhenNoRoomBelow it
// would end at 560 + 8 + 100 = 668, past 600, so it goes to 520 - 8 - 100 = 412. In
// SlidesAlongTheEdge x = 670 would end at 870, so it is pulled back to 600. In
// ArrowClampedToTheEdge the arrow would start at 2 - 8 = -6 and is held at 8.
INSTANTIATE_TEST_SUITE_P(
    Onboarding, ArrowLayout,
    ::testing::Values(
        // Below the anchor, centred on it, the arrow at the top pointing up.
        LayoutCase{"Below", QRect(300, 100, 100, 40), 1, 0, QPoint(250, 148), QPoint(342, 140), Direction::Up},
        // No room below: above, the arrow under the tooltip pointing down.
        LayoutCase{"AboveWhenNoRoomBelow", QRect(300, 520, 100, 40), 1, 0, QPoint(250, 412), QPoint(342, 512),
                   Direction::Down},
        // Near the right edge the tooltip slides left; the arrow stays on the anchor.
        LayoutCase{"SlidesAlongTheEdge", QRect(760, 100, 20, 20), 1, 0, QPoint(600, 128), QPoint(762, 120),
                   Direction::Up},
        // The arrow keeps clear of the rounded corners.
        LayoutCase{"ArrowClampedToTheEdge", QRect(0, 100, 4, 4), 1, 0, QPoint(0, 112), QPoint(8, 104), Direction::Up},
        // Beside: right of the anchor, the arrow on the left pointing left.
        LayoutCase{"Beside", QRect(100, 200, 50, 50), 8, 0, QPoint(158, 175), QPoint(150, 217), Direction::Left},
        // An offset moves the arrow along the edge.
        LayoutCase{"Offset", QRect(300, 100, 100, 40), 1, 30, QPoint(250, 148), QPoint(372, 140), Direction::Up}),
    [](const ::testing::TestParamInfo<LayoutCase>& row) { return std::string(row.param.name); });

TEST(TargetAdapter, ScalesTheReferencePointToTheTargetSize)
{
    QWidget window;
    window.resize(1200, 800);
    auto* area = new QWidget(&window);
    area->setGeometry(100, 50, 519, 318);
    window.show();
    // The point (518, 290) is given for a reference size of 1038 x 636. The area is half as large,
    // so the point becomes (259, 145), and adding the area's position gives a one pixel anchor in
    // window coordinates.
    Details::TargetAdapter scaled(area, 518, 290, 1038, 636);
    EXPECT_EQ(scaled.GetAnchorRect(), QRect(100 + 259, 50 + 145, 1, 1));
    // With a reference size of zero there is nothing to scale, and the whole widget is the anchor.
    Details::TargetAdapter whole(area, 0, 0, 0, 0);
    EXPECT_EQ(whole.GetAnchorRect(), QRect(100, 50, 519, 318));
    area->hide();
    EXPECT_FALSE(whole.IsTargetVisible());
    EXPECT_TRUE(whole.GetAnchorRect().isEmpty());
}

TEST(TargetAdapter, ATooltipOnTheDropAreaLeavesItsPictureAndInvitationReadable)
{
    // The main window's first onboarding step: a point on the drop area's picture.
    QWidget window;
    window.resize(1134, 690);
    auto* area = new Converter::Gui::Details::DragAndDropArea(&window);
    area->SetText(QStringLiteral("Drag media files or folders here"));
    area->setGeometry(20, 80, 1090, 420);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const Details::TooltipFactory factory;
    auto [created, createdArrow] =
        factory.Create(area, 1, 0, "Add files", "Drag and drop files to the working area of the program.");
    // The presenters work with the pointers as the factory returned them, while the test needs the
    // concrete widgets to read their geometry. The cast is unchecked, so it relies on the factory
    // creating exactly these types.
    const auto tooltip = std::static_pointer_cast<Details::OnboardingTooltip>(created);
    const auto arrow = std::static_pointer_cast<Details::TooltipArrow>(createdArrow);
    auto presenter = std::make_shared<Adapters::MainWindowTooltipPresenter>(std::make_shared<ArrowTooltipCompositePresenter>());
    // The area is 1090 x 420 at (20, 80), so the scaled point falls at about (564, 271) in the
    // window. The limiter keeps the tooltip off the lowest 30 pixels.
    presenter->AddTooltipComponents(0, std::make_shared<Details::TargetAdapter>(area, 518, 290, 1038, 636),
                                    std::make_shared<Details::FrameContentLimiter>(&window, 0, 30, 0, 30),
                                    std::make_shared<Adapters::TooltipPresenter>(created),
                                    std::make_shared<Adapters::TooltipArrowPresenter>(createdArrow));
    ASSERT_TRUE(presenter->ShowTooltip(0));

    const QRect card = tooltip->GetWidget()->geometry();
    for (const char* name : {"dragAreaIcon", "dragAreaText"}) {
        const auto* part = area->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(part, nullptr) << name;
        // The parts may lie deeper inside the area, so they are mapped to the window, where the
        // tooltip and its arrow have their geometry.
        const QRect place(part->mapTo(&window, QPoint()), part->size());
        // The text label is as wide as the area: only the lines it draws count.
        const QRect drawn = qstrcmp(name, "dragAreaText") == 0
                                ? QRect(place.left(), place.top(), place.width(), part->fontMetrics().height())
                                : place;
        EXPECT_FALSE(card.intersects(drawn)) << name << " is covered";
        EXPECT_FALSE(arrow->GetWidget()->geometry().intersects(drawn)) << name << " is under the arrow";
    }
    // Still pointing at the area, from below its content and inside the window.
    EXPECT_TRUE(QRect(area->mapTo(&window, QPoint()), area->size()).intersects(card));
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height.
    EXPECT_LE(card.bottom(), window.height() - 1);
}

namespace {

// The main window's set-up: a window with a drop area and a button, a tooltip for each.
class MainWindowTooltips : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(900, 600);
        m_dropArea = new QWidget(&m_window);
        m_dropArea->setGeometry(0, 0, 900, 500);
        m_button = new QPushButton("CONVERT", &m_window);
        // The button ends at y = 580 in a window 600 high, so a tooltip has no room under it and
        // must go above.
        m_button->setGeometry(760, 540, 120, 40);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));

        const Details::TooltipFactory factory;
        const auto limiter = std::make_shared<Details::FrameContentLimiter>(&m_window, 0, 30, 0, 30);
        m_presenter = std::make_shared<Adapters::MainWindowTooltipPresenter>(
            std::make_shared<ArrowTooltipCompositePresenter>());
        int type = 0;
        // The cast gives both list entries the type QWidget*, which the braced list needs. The
        // position in this list is also the tooltip's type number.
        for (QWidget* target : {m_dropArea, static_cast<QWidget*>(m_button)}) {
            auto [tooltip, arrow] = factory.Create(target, 1, 0, "Header", "Body of the tooltip.");
            m_tooltips.push_back(std::static_pointer_cast<Details::OnboardingTooltip>(tooltip));
            m_arrows.push_back(std::static_pointer_cast<Details::TooltipArrow>(arrow));
            // The drop area's reference size equals its real size, so its anchor is exactly its
            // centre point (450, 250). The button is anchored as a whole.
            const auto adapter = type == 0 ? std::make_shared<Details::TargetAdapter>(target, 450, 250, 900, 500)
                                           : std::make_shared<Details::TargetAdapter>(target, 0, 0, 0, 0);
            // The number goes up only here, after the adapter was chosen by it, and so stays in
            // step with the two vectors.
            m_presenter->AddTooltipComponents(type++, adapter, limiter,
                                              std::make_shared<Adapters::TooltipPresenter>(tooltip),
                                              std::make_shared<Adapters::TooltipArrowPresenter>(arrow));
        }
    }

    QRect Tooltip(int type) const { return m_tooltips[static_cast<size_t>(type)]->GetWidget()->geometry(); }
    QWidget* Arrow(int type) const { return m_arrows[static_cast<size_t>(type)]->GetWidget(); }

    // Declared first and so destroyed last, after the presenter and the tooltip objects that refer
    // to its widgets.
    QWidget m_window;
    QWidget* m_dropArea = nullptr;
    QPushButton* m_button = nullptr;
    std::shared_ptr<Adapters::MainWindowTooltipPresenter> m_presenter;
    std::vector<std::shared_ptr<Details::OnboardingTooltip>> m_tooltips;
    std::vector<std::shared_ptr<Details::TooltipArrow>> m_arrows;
};

}  // namespace

TEST_F(MainWindowTooltips, ShowsOneTooltipAtATimePointingAtItsTarget)
{
    ASSERT_TRUE(m_presenter->ShowTooltip(0));
    EXPECT_TRUE(m_tooltips[0]->IsShown());
    EXPECT_TRUE(Arrow(0)->isVisible());
    // Under the drop area's centre point, the arrow's tip on it.
    EXPECT_EQ(Arrow(0)->geometry().top(), 251);
    EXPECT_EQ(Arrow(0)->geometry().left() + Arrow(0)->width() / 2, 450);
    EXPECT_EQ(Tooltip(0).top(), 259);

    // Showing another tooltip hides the current one without a HideTooltip call in between.
    ASSERT_TRUE(m_presenter->ShowTooltip(1));
    EXPECT_FALSE(m_tooltips[0]->IsShown());
    EXPECT_EQ(m_presenter->GetShownTooltip(), 1);
    // No room under the button: above it, inside the window less 30 pixels at the bottom.
    EXPECT_EQ(Tooltip(1).bottom() + 1 + 8, 540);
    EXPECT_LE(Tooltip(1).right(), 899);
    // No components were added for type 7. The call fails, and it also takes away the tooltip that
    // was on screen.
    EXPECT_FALSE(m_presenter->ShowTooltip(7));
    EXPECT_EQ(m_presenter->GetShownTooltip(), -1);
}

TEST_F(MainWindowTooltips, FollowsTheTargetAndGoesWithIt)
{
    ASSERT_TRUE(m_presenter->ShowTooltip(1));
    // Nothing is shown again here: the move alone must carry the arrow along, to 600 + 120 / 2 =
    // 660.
    m_button->move(600, 540);
    EXPECT_EQ(Arrow(1)->geometry().left() + Arrow(1)->width() / 2, 660);
    m_button->hide();
    EXPECT_FALSE(m_tooltips[1]->IsShown());
    EXPECT_FALSE(Arrow(1)->isVisible());
    EXPECT_EQ(m_presenter->GetShownTooltip(), -1);
    // A hidden target cannot be pointed at, so the request is refused; the interactor uses this
    // answer to offer a step again later.
    EXPECT_FALSE(m_presenter->ShowTooltip(1));
}

TEST_F(MainWindowTooltips, CloseButtonAndMinimizingHideTheTooltip)
{
    ASSERT_TRUE(m_presenter->ShowTooltip(0));
    auto* close = m_tooltips[0]->GetWidget()->findChild<QPushButton*>("onboardingTooltipCloseButton");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(m_tooltips[0]->IsShown());
    EXPECT_EQ(m_presenter->GetShownTooltip(), -1);
    // Closing does not bar the tooltip from being shown again. Which steps are finished is the
    // interactor's concern, not the presenter's.
    ASSERT_TRUE(m_presenter->ShowTooltip(0));
    m_presenter->OnMainWindowMinimized();
    EXPECT_FALSE(m_tooltips[0]->IsShown());
}

TEST_F(MainWindowTooltips, TextsArePlainAndTheViewsDieWithTheirWindowFirst)
{
    m_presenter->ShowTooltip(0);
    auto* header = m_tooltips[0]->GetWidget()->findChild<QLabel*>("onboardingTooltipHeader");
    // Plain text makes the label draw markup characters as they are instead of interpreting them.
    EXPECT_EQ(header->textFormat(), Qt::PlainText);
    auto window = std::make_unique<QWidget>();
    // A second window is used because it has to be destroyed during the test, while the tooltip
    // and arrow objects are still held here.
    auto [tooltip, arrow] = Details::TooltipFactory().Create(window.get(), 1, 0, "h", "b");
    window.reset();
    // The widgets went with their window, so both calls must cope with having nothing to show.
    tooltip->Show();
    arrow->Show();
    EXPECT_FALSE(tooltip->IsShown());
}
