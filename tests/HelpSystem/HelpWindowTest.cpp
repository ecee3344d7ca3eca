/*
 * Drives a real help window over a parent widget and checks what the user would see: the
 * highlighted rectangle, the card with its hint texts and the hint numbers. The fixture builds a
 * tree of window, areas and hints, and the tests open it with SetExpanded, then step, click or
 * edit the tree. Results are read back through the view, whose coordinates match the parent's, so
 * a highlight compares directly with a child's geometry. The window must be opened before the card
 * has hints to find. One test outside the fixture destroys the parent first.
 */
#include "HelpSystem/Details/HelpWindowView.h"
#include "HelpSystem/HelpWindow.h"
#include "HelpSystem/TooltipComponent.h"
#include "HelpSystem/TutorialAreaComponent.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Tavrin;
using namespace Tavrin::HelpSystem;
using GUI::PlacementUtils::Placement;

namespace {

// A window with two panels and a button on each, and a help window over it with an area
// per panel and a hint per button.
class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent.resize(800, 600);
        // The panels and buttons are siblings under m_parent, so hiding a panel leaves its button
        // visible. The left panel covers x 20 to 319 and the right one 400 to 699, which leaves a
        // gap of 80 pixels between them.
        m_left = Child(QRect(20, 20, 300, 500));
        m_right = Child(QRect(400, 20, 300, 500));
        m_leftButton = Child(QRect(40, 40, 100, 30));
        m_rightButton = Child(QRect(420, 40, 100, 30));
        m_parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_parent));

        m_help = std::make_shared<HelpWindow>(&m_parent);
        const auto highlighter = m_help->GetTargetHighlighter();
        m_leftArea = std::make_shared<TutorialAreaComponent>("Left", GUI::Target({m_left}, QMargins()), highlighter,
                                                             Placement::Beside);
        m_rightArea = std::make_shared<TutorialAreaComponent>("Right", GUI::Target({m_right}, QMargins()), highlighter,
                                                              Placement::Beside);
        // The left hint is kept in a member and has 2 pixel margins, so its highlight can be told
        // from the bare button geometry. The right hint has none.
        m_leftHint = std::make_shared<TooltipComponent>("LeftHint", "Press the left button.",
                                                        GUI::Target({m_leftButton}, QMargins(2, 2, 2, 2)), highlighter,
                                                        Placement::Bottom);
        m_leftArea->AddChild(m_leftHint, -1);
        m_rightArea->AddChild(std::make_shared<TooltipComponent>("RightHint", "Press the right button.",
                                                                 GUI::Target({m_rightButton}, QMargins()), highlighter,
                                                                 Placement::Bottom),
                              -1);
        // Index -1 appends, so the left area is step one and the right area step two.
        m_help->AddChild(m_leftArea, -1);
        m_help->AddChild(m_rightArea, -1);
    }

    QWidget* Child(const QRect& geometry)
    {
        auto* w = new QWidget(&m_parent);
        w->setGeometry(geometry);
        return w;
    }

    Details::HelpWindowView* View() const { return qobject_cast<Details::HelpWindowView*>(m_help->GetView()); }

    QList<QLabel*> VisibleHintTexts() const
    {
        QList<QLabel*> visible;
        // findChildren also returns labels that are hidden at the moment, so the visibility check
        // decides what counts as being on the card.
        for (QLabel* label : View()->GetCard()->findChildren<QLabel*>("helpWindowHintText")) {
            if (label->isVisible())
                visible << label;
        }
        return visible;
    }

    // Members are destroyed in reverse order, so the tree is released before the parent widget
    // goes.
    QWidget m_parent;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QWidget* m_leftButton = nullptr;
    QWidget* m_rightButton = nullptr;
    std::shared_ptr<HelpWindow> m_help;
    std::shared_ptr<TutorialComponent> m_leftArea;
    std::shared_ptr<TutorialComponent> m_rightArea;
    std::shared_ptr<TooltipComponent> m_leftHint;
};

}  // namespace

TEST_F(HelpWindowTest, OpeningShowsTheFirstAreaHighlightedWithItsHints)
{
    // The view exists from construction on but stays hidden until the window is expanded.
    EXPECT_FALSE(View()->isVisible());
    m_help->SetExpanded(true);
    EXPECT_TRUE(View()->isVisible());
    EXPECT_EQ(View()->geometry(), m_parent.rect());
    EXPECT_EQ(m_help->GetCurrentArea(), m_leftArea);
    EXPECT_EQ(View()->GetHighlightRect(), QRect(20, 20, 300, 500));
    const auto texts = VisibleHintTexts();
    // The right area's hint is already in the tree, but a closed area adds no text to the card.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.front()->text(), "Press the left button.");
    // Beside the area, inside the window, clear of the highlighted panel.
    const QRect card = View()->GetCard()->geometry();
    EXPECT_TRUE(m_parent.rect().contains(card));
    EXPECT_FALSE(card.intersects(View()->GetHighlightRect()));
}

TEST_F(HelpWindowTest, NextAndBackStepThroughTheAreasAndFinishCloses)
{
    QSignalSpy opened(m_help.get(), &TutorialComponent::ExpandedChanged);
    m_help->SetExpanded(true);
    // The same two buttons are used for the whole walk, so the card has to keep them while its
    // steps change.
    auto* next = View()->GetCard()->findChild<QPushButton*>("helpWindowNextButton");
    auto* back = View()->GetCard()->findChild<QPushButton*>("helpWindowBackButton");
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(m_help->GetCurrentArea(), m_rightArea);
    EXPECT_FALSE(m_leftArea->IsExpanded());
    EXPECT_EQ(View()->GetHighlightRect(), QRect(400, 20, 300, 500));
    // With two areas the second is the last, so its button ends the walk instead of going on.
    EXPECT_EQ(next->text(), "Finish");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(m_help->GetCurrentArea(), m_leftArea);
    m_help->Next();
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_FALSE(m_help->IsExpanded());
    EXPECT_FALSE(View()->isVisible());
    EXPECT_FALSE(m_rightArea->IsExpanded());
    // One report for opening and one for closing: stepping between areas leaves the window itself
    // expanded. The second report carries false.
    ASSERT_EQ(opened.count(), 2);
    EXPECT_FALSE(opened.at(1).at(0).toBool());
}

TEST_F(HelpWindowTest, ClickingAHintHighlightsItsTargetAndClickingAgainGoesBackToTheArea)
{
    m_help->SetExpanded(true);
    QTest::mouseClick(VisibleHintTexts().front(), Qt::LeftButton);
    EXPECT_TRUE(m_leftHint->IsExpanded());
    // The button at (40, 40), 100 x 30, grows by 2 pixels on each side: 40 - 2 = 38, 100 + 4 = 104
    // and 30 + 4 = 34.
    EXPECT_EQ(View()->GetHighlightRect(), QRect(38, 38, 104, 34));
    QCoreApplication::processEvents();  // the clicked row is replaced later
    // The label is looked up again, because the one clicked before belongs to the replaced row.
    QTest::mouseClick(VisibleHintTexts().front(), Qt::LeftButton);
    EXPECT_FALSE(m_leftHint->IsExpanded());
    EXPECT_EQ(View()->GetHighlightRect(), QRect(20, 20, 300, 500));
}

TEST_F(HelpWindowTest, CardFollowsTextChangesAndRemovedAreas)
{
    m_help->SetExpanded(true);
    m_leftHint->SetText("Changed.");
    EXPECT_EQ(VisibleHintTexts().front()->text(), "Changed.");
    // Removing the current area moves the walk to the one that remains and keeps the window open.
    // Removing the last area closes it, as there is no step left to show.
    m_help->RemoveChild(m_leftArea);
    EXPECT_TRUE(m_help->IsExpanded());
    EXPECT_EQ(m_help->GetCurrentArea(), m_rightArea);
    EXPECT_EQ(View()->GetHighlightRect(), QRect(400, 20, 300, 500));
    m_help->RemoveChild(m_rightArea);
    EXPECT_FALSE(m_help->IsExpanded());
}

TEST_F(HelpWindowTest, EscapeAndTheCloseButtonClose)
{
    m_help->SetExpanded(true);
    // The key goes straight to the view, so the result does not depend on which widget has the
    // focus.
    QTest::keyClick(View(), Qt::Key_Escape);
    EXPECT_FALSE(m_help->IsExpanded());
    m_help->SetExpanded(true);
    QTest::mouseClick(View()->GetCard()->findChild<QPushButton*>("helpWindowCloseButton"), Qt::LeftButton);
    EXPECT_FALSE(m_help->IsExpanded());
}

TEST_F(HelpWindowTest, AHiddenTargetLeavesNothingHighlighted)
{
    m_help->SetExpanded(true);
    m_left->hide();
    // Stepping away and back opens the left area again while its panel is hidden, so the highlight
    // has to be worked out without a visible target.
    m_help->Next();
    m_help->Back();
    EXPECT_TRUE(View()->GetHighlightRect().isEmpty());
    EXPECT_TRUE(m_parent.rect().contains(View()->GetCard()->geometry()));
}

TEST(HelpWindow, OutlivesItsParentWidget)
{
    std::shared_ptr<HelpWindow> help;
    {
        // The inner scope destroys the parent while the help window is still held outside it.
        QWidget parent;
        help = std::make_shared<HelpWindow>(&parent);
    }
    EXPECT_EQ(help->GetView(), nullptr);
    // Expanding and collapsing without a view must simply do nothing harmful; the test passes by
    // getting to its end.
    help->SetExpanded(true);
    help->SetExpanded(false);
}

namespace {

TEST_F(HelpWindowTest, ALongHintTextGetsEveryLineItWrapsTo)
{
    m_leftHint->SetText("To automatically set the optimal conversion settings for your device, connect it via USB, "
                        "then choose the preset that the program suggests for it.");
    m_help->SetExpanded(true);
    // Lets pending layout work finish, so the label's width and height are final when they are
    // compared.
    QCoreApplication::processEvents();
    const QList<QLabel*> texts = VisibleHintTexts();
    // Without this check an empty list would skip the loop and the test would pass for nothing.
    ASSERT_FALSE(texts.isEmpty());
    for (QLabel* text : texts)
        EXPECT_GE(text->height(), text->heightForWidth(text->width())) << text->text().toStdString();
}

}  // namespace

// A row as wide as the window (the item area, placed right of it and centred): the card goes
// below it instead of over it.
TEST_F(HelpWindowTest, TheCardOfAWindowWideAreaSitsBelowItNotOverIt)
{
    QWidget* row = Child(QRect(0, 100, 800, 80));
    // A child created after its parent was shown stays hidden until it is shown itself, and a
    // hidden target gives no highlight.
    row->show();
    m_help->AddChild(std::make_shared<TutorialAreaComponent>("Row", GUI::Target({row}, QMargins()),
                                                            m_help->GetTargetHighlighter(), Placement::BesideCentered),
                     0);
    m_help->SetExpanded(true);
    ASSERT_EQ(View()->GetHighlightRect(), QRect(0, 100, 800, 80));
    const QRect card = View()->GetCard()->geometry();
    EXPECT_FALSE(card.intersects(View()->GetHighlightRect()));
    // The row starts at 100 and is 80 high, so 180 is the first free line below it.
    EXPECT_GE(card.top(), 180);
}

// Each hint's number stands on its own control while its area is open.
TEST_F(HelpWindowTest, TheOpenAreasHintsAreNumberedOnTheirTargets)
{
    m_help->SetExpanded(true);
    const auto marks = View()->GetHintMarks();
    ASSERT_EQ(marks.size(), 1u);
    // Numbers start at 1, and the mark uses the hint's target with its margins, the same rectangle
    // a click on the hint highlights.
    EXPECT_EQ(marks[0].first, 1);
    EXPECT_EQ(marks[0].second, QRect(38, 38, 104, 34));
    m_help->Next();
    ASSERT_EQ(View()->GetHintMarks().size(), 1u);
    // This target has no margins, so the mark equals the button's geometry. The left hint's mark
    // is gone with its area.
    EXPECT_EQ(View()->GetHintMarks()[0].second, QRect(420, 40, 100, 30));
}

// The first row appears just after the window was opened (the sample video of the intro):
// the walk begins with it, at step 1; once the user stepped, a new area does not move them.
TEST_F(HelpWindowTest, AnAreaArrivingFirstRightAfterOpeningIsWhereTheWalkBegins)
{
    m_help->SetExpanded(true);
    ASSERT_EQ(m_help->GetCurrentArea(), m_leftArea);
    auto row = std::make_shared<TutorialAreaComponent>("Row", GUI::Target({m_left}, QMargins()),
                                                       m_help->GetTargetHighlighter(), Placement::BesideCentered);
    m_help->AddChild(row, 0);
    EXPECT_EQ(m_help->GetCurrentArea(), row);
    // The new row counts at once: it is step one, ahead of the two areas of the fixture.
    EXPECT_EQ(View()->GetCard()->findChild<QLabel*>("helpWindowStepLabel")->text(), "1 of 3");

    m_help->Next();
    ASSERT_EQ(m_help->GetCurrentArea(), m_leftArea);
    // Taking the row out and putting it back moves the left area from second place to first and to
    // second again. The current area must follow the component, not its index.
    m_help->RemoveChild(row);
    m_help->AddChild(row, 0);
    EXPECT_EQ(m_help->GetCurrentArea(), m_leftArea);
}
