/*
 * Checks the state a button reports for its styling, and the rectangle that a group of widgets
 * covers. The button follows the open and close signals of a connected menu as well as the mouse,
 * and its owner can reset it. The target works out its rectangle from the widgets' current state
 * at each call, so hiding or deleting one changes the next result.
 */
#include "Gui/StylizedButton.h"
#include "Gui/Target.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

using namespace Tavrin;

TEST(StylizedButton, LooksPressedWhileItsMenuIsOpenAndCanBeResetByItsOwner)
{
    GUI::StylizedButton button;
    QMenu menu;
    menu.addAction("entry");
    button.ConnectMenuEvent(&menu);
    button.show();
    EXPECT_EQ(button.GetButtonState(), "normal");
    emit menu.aboutToShow();
    EXPECT_EQ(button.GetButtonState(), "pressed");
    emit menu.aboutToHide();
    EXPECT_EQ(button.GetButtonState(), "normal");
    // A press without a release leaves the button held down; the reset has to clear both the
    // reported state and Qt's own down flag.
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.GetButtonState(), "pressed");
    button.ResetNormalState();
    EXPECT_EQ(button.GetButtonState(), "normal");
    EXPECT_FALSE(button.isDown());
}

TEST(Target, UnitesTheVisibleWidgetsWithItsMarginsAndForgetsDestroyedOnes)
{
    QWidget window;
    window.resize(400, 300);
    auto* panel = new QWidget(&window);
    panel->setGeometry(50, 40, 200, 100);
    auto* a = new QWidget(panel);
    a->setGeometry(10, 10, 20, 20);
    auto* b = new QWidget(&window);
    b->setGeometry(300, 200, 10, 10);
    window.show();
    const GUI::Target target({a, b}, QMargins(2, 3, 4, 5));
    // a at (60, 50) in the window, b at (300, 200).
    EXPECT_EQ(target.GetRect(&window), QRect(QPoint(58, 47), QPoint(309 + 4, 209 + 5)));
    // In the panel's coordinates.
    EXPECT_EQ(target.GetRect(panel).topLeft(), QPoint(8, 7));
    b->hide();
    // Only a is left: 2 + 20 + 4 = 26 wide and 3 + 20 + 5 = 28 high.
    EXPECT_EQ(target.GetRect(&window), QRect(58, 47, 26, 28));
    delete a;
    // A hidden widget stays in the list but adds nothing to the rectangle; a deleted one leaves
    // the list.
    EXPECT_EQ(target.GetWidgets(), QList<QWidget*>({b}));
    EXPECT_TRUE(target.GetRect(&window).isEmpty());
    delete b;
    EXPECT_TRUE(target.IsEmpty());
}
