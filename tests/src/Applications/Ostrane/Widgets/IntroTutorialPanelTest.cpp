/*
 * Drives the tutorial panel from outside: finds its children by object name, clicks them and
 * counts the panel's signals, then sends it a language change. The object names are what ties the
 * tests to the panel, so renaming a child there means renaming it here.
 */
#include "src/Applications/Ostrane/Tutorials/IntroTutorialPanel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using Tavrin::Converter::IntroTutorialPanel;

TEST(IntroTutorialPanel, ButtonsEmitTheirSignalsAndTheCloseButtonCanBeWithdrawn)
{
    IntroTutorialPanel panel;
    panel.resize(800, 40);
    panel.show();
    QSignalSpy start(&panel, &IntroTutorialPanel::StartTutorial);
    QSignalSpy close(&panel, &IntroTutorialPanel::Close);
    auto* startButton = panel.findChild<QPushButton*>("startTutorialButton");
    auto* closeButton = panel.findChild<QPushButton*>("closeTutorialPanelButton");
    EXPECT_EQ(startButton->text(), "LET'S GO!");
    EXPECT_EQ(startButton->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(startButton, Qt::LeftButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(close.count(), 1);
    panel.SetClosePanelAllowed(false);
    // isVisible is true only while the parents are shown too, which is why the panel is shown
    // first.
    EXPECT_FALSE(closeButton->isVisible());
    panel.SetClosePanelAllowed(true);
    EXPECT_TRUE(closeButton->isVisible());
}

TEST(IntroTutorialPanel, ALanguageChangeSetsBothTextsAgain)
{
    IntroTutorialPanel panel;
    auto* label = panel.findChild<QLabel*>("startTutorialLabel");
    auto* button = panel.findChild<QPushButton*>("startTutorialButton");
    // Both texts are blanked first, so the strings expected below can only come from the handling
    // of the LanguageChange event.
    label->clear();
    button->setText({});
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(&panel, &change);
    EXPECT_EQ(label->text(), "Learn how to use the program in a few simple steps.");
    EXPECT_EQ(button->text(), "LET'S GO!");
}
