// The collapse button: where it stands and what a toggle does.
#include "src/Applications/Ostrane/Presets/MinimizePanelButton.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace Tavrin {
namespace {

// Line and panel are stacked as in a window 800 wide: the line fills row 350 and the panel starts
// at 351. The three child widgets belong to m_window through Qt parentage, so the raw pointers are
// never deleted here.
class MinimizePanelButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window.resize(800, 600);
        m_line = new QWidget(&m_window);
        m_line->setGeometry(0, 350, 800, 1);
        m_panel = new QWidget(&m_window);
        m_panel->setGeometry(0, 351, 800, 201);
        m_button = new MinimizePanelButton(&m_window, m_line, m_panel);
        m_button->resize(40, 16);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QWidget m_window;
    QWidget* m_line = nullptr;
    QWidget* m_panel = nullptr;
    MinimizePanelButton* m_button = nullptr;
};

TEST_F(MinimizePanelButtonTest, StandsOnTheLineWhileCollapsedAndHangsBelowItsTopWhileExpanded)
{
    QSignalSpy changed(m_button, &MinimizePanelButton::isMinimizedChanged);
    m_button->setIsMinimized(true);
    EXPECT_FALSE(m_panel->isVisible());
    // Right-aligned with the line: 800 - 40 = 760. The top is 350 - 16 = 334, so the last row of
    // the button is 349, directly above the line.
    EXPECT_EQ(m_button->geometry(), QRect(760, 350 - 16, 40, 16));
    // Setting the state it already has must not emit, so the count stays at 1.
    m_button->setIsMinimized(true);
    EXPECT_EQ(changed.count(), 1);

    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_FALSE(m_button->isMinimized());
    EXPECT_TRUE(m_panel->isVisible());
    // Expanded, the button starts at the top row of the panel, 351, and keeps its x.
    EXPECT_EQ(m_button->geometry(), QRect(760, 351, 40, 16));
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_TRUE(m_button->isMinimized());
    // One change from the first call and one from each of the two clicks.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_TRUE(m_button->property("isMinimized").toBool());
}

TEST_F(MinimizePanelButtonTest, FollowsTheRightEndOfTheLine)
{
    m_button->setIsMinimized(true);
    // Only the line is moved and the button is not called, so it has to follow by itself. QRect
    // edges are inclusive: the right one is 10 + 500 - 1 = 509, and the button covers rows 384 to
    // 399.
    m_line->setGeometry(10, 400, 500, 1);
    EXPECT_EQ(m_button->geometry().topRight(), QPoint(10 + 500 - 1, 400 - 16));
    EXPECT_EQ(m_button->geometry().bottom(), 399);
}

TEST_F(MinimizePanelButtonTest, AutomaticOpeningIsUsedUpOnce)
{
    EXPECT_FALSE(m_button->IsShowedBefore());
    m_button->DoNotShowAgain();
    EXPECT_TRUE(m_button->IsShowedBefore());
}

}  // namespace
}  // namespace Tavrin
