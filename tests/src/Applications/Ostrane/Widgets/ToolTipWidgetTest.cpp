/*
 * Shows the pop-up hint against a settings file in a temporary folder and checks when it stays
 * hidden, what its check box stores and when losing the focus closes it. Hint builds a widget that
 * shares m_settings with the test, so each sees what the other stores. The user's refusal is a
 * bool under the hint's key, and true keeps Show from showing anything.
 */
#include "src/Applications/Ostrane/ToolTipWidget.h"

#include "App/Settings/IniSettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using Tavrin::ToolTipWidget;

namespace {

const std::string kKey = "dont_show_file_merge_tooltip";

class ToolTipWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_settings = std::make_shared<Tavrin::App::IniSettingsStore>(m_dir.filePath("app.ini"));
    }

    // Returns the hint still hidden, so a test can set m_showOnce or the position before it calls
    // Show.
    std::unique_ptr<ToolTipWidget> Hint(bool withCheckBox, const std::string& key = kKey)
    {
        auto hint = std::make_unique<ToolTipWidget>(nullptr, withCheckBox, m_settings);
        hint->SetMainWidgetName("joinToolTip");
        hint->SetHeaderText("<b>Would you like to merge the added files?</b>");
        hint->SetBodyText("Body");
        hint->SetCheckBoxText("Don't show lossless merge tooltip again");
        hint->m_settingsKey = key;
        return hint;
    }

    static void FocusOut(QWidget& w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(&w, &out);
    }

    static bool TimerActive(const ToolTipWidget& w)
    {
        const auto timers = w.findChildren<QTimer*>();
        // A hint without any timer counts as inactive.
        return !timers.isEmpty() && timers.front()->isActive();
    }

    QTemporaryDir m_dir;
    std::shared_ptr<Tavrin::App::IniSettingsStore> m_settings;
};

}  // namespace

TEST_F(ToolTipWidgetTest, StaysHiddenOnceTheUserSaidSo)
{
    m_settings->SetBool(kKey, true);
    auto hint = Hint(true);
    hint->Show();
    EXPECT_FALSE(hint->isVisible());
    EXPECT_FALSE(TimerActive(*hint));
}

TEST_F(ToolTipWidgetTest, ShowOnceShowsOnlyTheFirstTime)
{
    auto hint = Hint(true);
    hint->m_showOnce = true;
    hint->Show();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(TimerActive(*hint));
    EXPECT_TRUE(hint->findChild<QWidget*>("joinToolTip"));
    QTest::mouseClick(hint->findChild<QPushButton*>("closeButton"), Qt::LeftButton);
    EXPECT_FALSE(hint->isVisible());
    // No box was ticked, so it is m_showOnce that keeps the hint hidden here and not the setting.
    hint->Show();
    EXPECT_FALSE(hint->isVisible());
}

TEST_F(ToolTipWidgetTest, TheCheckBoxWritesTheSettingAtOnceOnEveryToggle)
{
    auto hint = Hint(true);
    hint->Show();
    auto* box = hint->findChild<QCheckBox*>("dontShowTooltipCheckBox");
    ASSERT_TRUE(box->isVisible());
    box->setChecked(true);
    // A second store reads the file afresh, so the value must already be on disk and not only in
    // the memory of m_settings.
    EXPECT_TRUE(Tavrin::App::IniSettingsStore(m_dir.filePath("app.ini")).GetBool(kKey, false));
    box->setChecked(false);
    EXPECT_TRUE(m_settings->Contains(kKey));
    // Unticking stores false and does not remove the key; with the key gone, the default true
    // would come back.
    EXPECT_FALSE(m_settings->GetBool(kKey, true));
    // Ticked in an earlier run: never shown again.
    box->setChecked(true);
    auto later = Hint(true);
    later->Show();
    EXPECT_FALSE(later->isVisible());
}

TEST_F(ToolTipWidgetTest, WritesNothingWithoutItsCheckBoxOrItsKey)
{
    auto noBox = Hint(false);
    noBox->Show();
    auto* box = noBox->findChild<QCheckBox*>("dontShowTooltipCheckBox");
    EXPECT_FALSE(box->isVisible());
    // setChecked also toggles a hidden box, so the hint itself has to hold back the write.
    box->setChecked(true);
    auto noKey = Hint(true, "");
    noKey->findChild<QCheckBox*>("dontShowTooltipCheckBox")->setChecked(true);
    EXPECT_FALSE(m_settings->Contains(kKey));
    EXPECT_TRUE(m_settings->GetGroupKeys("").empty());
}

TEST_F(ToolTipWidgetTest, LosingTheFocusClosesItOnlyWithTheMouseOutside)
{
    auto hint = Hint(true);
    hint->move(100, 100);
    hint->Show();
    // Taken after Show, when the hint has its final place. With a left edge at 100 and a width of
    // 300 its pixels are 100 to 399: the cursor at 400 still keeps it open, at 401 it does not.
    const QRect area(hint->mapToGlobal(QPoint(0, 0)), hint->size());
    // Exactly on the right edge plus one pixel still counts as inside.
    QCursor::setPos(area.left() + area.width(), area.top() + 5);
    // qWait goes on handling events, so the cursor's new place can be taken in before the focus is
    // lost.
    QTest::qWait(250);
    FocusOut(*hint);
    EXPECT_TRUE(hint->isVisible());
    QCursor::setPos(area.left() + area.width() + 1, area.top() + 5);
    QTest::qWait(250);
    FocusOut(*hint);
    EXPECT_FALSE(hint->isVisible());
}
