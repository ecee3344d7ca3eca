// The lossless save panel: its three requests, the setters its host drives, the margins
// the style sheet writes, the pop-up hint shown once, and the confirmation box.
#include "App/Settings/IniSettingsStore.h"
#include "src/Applications/Ostrane/Effect/ItemLosslessSaverWidget.h"
#include "src/Applications/Ostrane/ProgressButton.h"
#include "src/Applications/Ostrane/ToolTipWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Tavrin;
using Tavrin::Converter::ItemLosslessSaverWidget;

namespace {

// Each test gets a fresh temporary folder, an ini store inside it and a panel using that store.
// The member order matters: destruction runs backwards, so the panel goes first, then the
// fixture's hold on the store, and the folder is removed last.
class LosslessSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal check: if the folder can't be made, the test body is skipped instead of running
        // with a null panel.
        ASSERT_TRUE(dir.isValid());
        settings = std::make_shared<App::IniSettingsStore>(dir.filePath("settings.ini"));
        widget = std::make_unique<ItemLosslessSaverWidget>(nullptr, settings);
        widget->resize(400, 200);
    }

    // The lookups go by object name and give null for an unknown one. The form test checks the
    // names used here; the other tests dereference the result directly.
    ProgressButton* SaveButton() const { return widget->findChild<ProgressButton*>("losslessSaveButton"); }
    QPushButton* Button(const char* name) const { return widget->findChild<QPushButton*>(name); }
    ToolTipWidget* Hint() const { return widget->findChild<ToolTipWidget*>(); }

    QTemporaryDir dir;
    std::shared_ptr<App::IniSettingsStore> settings;
    std::unique_ptr<ItemLosslessSaverWidget> widget;
};

// The box is modal: answered from the event loop once it shows.
void AnswerBox(QMessageBox::StandardButton button, QString* seen)
{
    // A zero timer fires at the next turn of an event loop, here the one the modal box runs.
    // AnswerBox must therefore be called before ShowAlertBox, which blocks until the box is
    // answered. The string behind seen has to outlive the timer.
    QTimer::singleShot(0, [button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer can fire before the box is up; it then queues itself again with the same
        // answer.
        if (!box) {
            AnswerBox(button, seen);
            return;
        }
        *seen = box->objectName() + "|" + box->windowTitle() + "|" + box->text() + "|" + box->informativeText() + "|"
                + box->button(QMessageBox::Ok)->text() + "|" + box->button(QMessageBox::Cancel)->text();
        // The click comes last because it ends the modal loop, after which the box may no longer
        // exist to be read.
        box->button(button)->click();
    });
}

}  // namespace

TEST_F(LosslessSaverTest, BuildsItsFormWithItsTexts)
{
    for (const char* name :
         {"mainContentFrame", "losslessSaveAndClearAllEffectsButtonsFrame", "losslessSaveFrame", "clearAllEffectsFrame",
          "losslessSaveHintLabelAndQuestionMarkFrame", "losslessSaveHintFrame", "losslessSaveHintQuestionMarkFrame"})
        EXPECT_NE(widget->findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"mainLayout", "mainContentLayout"})
        EXPECT_NE(widget->findChild<QLayout*>(name), nullptr) << name;
    // Fatal from here on, since the lines below dereference these controls; the name loops above
    // carry on after a miss and print the name.
    ASSERT_NE(SaveButton(), nullptr);
    ASSERT_NE(Button("clearAllEffectsButton"), nullptr);
    ASSERT_NE(Button("losslessSaveHintQuestionMark"), nullptr);
    EXPECT_EQ(Button("losslessSaveHintQuestionMark")->property("styleHint").toString(), "helpButton");
    auto* hint = widget->findChild<QLabel*>("losslessSaveHintLabel");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->wordWrap());
    EXPECT_EQ(hint->text(), "Save to the original format: without quality loss and almost instantly");
    bool captioned = false;
    // The caption is looked for in the labels inside the button, not in a text of the button
    // itself.
    for (auto* label : SaveButton()->findChildren<QLabel*>())
        captioned = captioned || label->text() == "Save without converting";
    EXPECT_TRUE(captioned);
    // Its own Fusion style, whatever the application's is.
    EXPECT_EQ(widget->style()->objectName().toLower(), "fusion");
}

TEST_F(LosslessSaverTest, ButtonsRaiseTheirRequests)
{
    QSignalSpy save(widget.get(), &ItemLosslessSaverWidget::LosslessSaveRequested);
    QSignalSpy abort(widget.get(), &ItemLosslessSaverWidget::LosslessSaveAborted);
    QSignalSpy clear(widget.get(), &ItemLosslessSaverWidget::ClearAllEffectsRequested);
    // Shown first so that the layout gives the button its real geometry: the simulated click lands
    // on its centre.
    widget->show();
    QTest::mouseClick(SaveButton(), Qt::LeftButton);
    EXPECT_EQ(save.count(), 1);
    Button("clearAllEffectsButton")->click();
    EXPECT_EQ(clear.count(), 1);
    EXPECT_EQ(abort.count(), 0);
    // A cancel from the progress line is an abort, not another save.
    widget->SetProgressEnabled(true);
    // The signal is emitted by hand in place of a user's cancel, so the test covers the panel's
    // forwarding and not the button's own cancel control.
    emit SaveButton()->Canceled();
    EXPECT_EQ(abort.count(), 1);
    EXPECT_EQ(save.count(), 1);
}

TEST_F(LosslessSaverTest, SettersReachTheirControls)
{
    widget->SetProgressEnabled(true);
    EXPECT_TRUE(SaveButton()->IsProgressEnabled());
    Progress p;
    // Out of range on purpose: 140 must arrive at the button as 100, while 37 below passes
    // unchanged.
    p.percent = 140;
    widget->SetProgress(p);
    EXPECT_EQ(SaveButton()->GetProgress(), 100);
    p.percent = 37;
    widget->SetProgress(p);
    EXPECT_EQ(SaveButton()->GetProgress(), 37);
    widget->SetProgressEnabled(false);
    EXPECT_FALSE(SaveButton()->IsProgressEnabled());

    widget->SetLosslessSaveEnabled(false);
    widget->SetClearAllEffectsEnabled(false);
    EXPECT_FALSE(SaveButton()->isEnabled());
    EXPECT_FALSE(Button("clearAllEffectsButton")->isEnabled());
    // Turning one control back on must leave the other off, which shows that the two switches are
    // independent.
    widget->SetLosslessSaveEnabled(true);
    EXPECT_TRUE(SaveButton()->isEnabled());
    EXPECT_FALSE(Button("clearAllEffectsButton")->isEnabled());

    widget->SetClearAllEffectsToolTip("Removes every effect");
    EXPECT_EQ(Button("clearAllEffectsButton")->toolTip(), "Removes every effect");
    widget->SetTextQuestionMarkToolTip("What is this?");
    EXPECT_EQ(Button("losslessSaveHintQuestionMark")->toolTip(), "What is this?");
}

TEST_F(LosslessSaverTest, MarginsApplyToEveryLayoutOnWrite)
{
    // The widget's own layout and those of its seven frames; the controls keep theirs.
    QList<QLayout*> layouts{widget->layout()};
    for (const char* name :
         {"mainContentFrame", "losslessSaveAndClearAllEffectsButtonsFrame", "losslessSaveFrame", "clearAllEffectsFrame",
          "losslessSaveHintLabelAndQuestionMarkFrame", "losslessSaveHintFrame", "losslessSaveHintQuestionMarkFrame"})
        layouts << widget->findChild<QWidget*>(name)->layout();
    // The loops below dereference each entry, so a frame without a layout has to stop the test
    // here.
    ASSERT_FALSE(layouts.contains(nullptr));
    QLayout* inner = SaveButton()->layout();
    ASSERT_NE(inner, nullptr);
    const QMargins innerBefore = inner->contentsMargins();
    // Nothing is applied before the first write.
    EXPECT_EQ(widget->property("margin").toInt(), 0);
    // setProperty returns true only for a property declared on the class; an undeclared name would
    // be stored as a dynamic one and return false. The left margin reads back as 3, yet the
    // layouts stay at 0 because the uniform margin, still 0, is written over it.
    EXPECT_TRUE(widget->setProperty("leftContentMargin", 3));
    EXPECT_EQ(widget->GetLeftContentMargin(), 3);
    // The uniform margin is set last, over the four sides.
    for (QLayout* layout : layouts)
        EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0)) << qPrintable(layout->objectName());
    EXPECT_TRUE(widget->setProperty("margin", 5));
    for (QLayout* layout : layouts)
        EXPECT_EQ(layout->contentsMargins(), QMargins(5, 5, 5, 5)) << qPrintable(layout->objectName());
    // Side values are stored apart from the uniform one: they read back as 7, 8 and 9 while the
    // margin stays 5.
    widget->SetTopContentMargin(7);
    widget->SetRightContentMargin(8);
    widget->SetBottomContentMargin(9);
    EXPECT_EQ(widget->property("topContentMargin").toInt(), 7);
    EXPECT_EQ(widget->property("rightContentMargin").toInt(), 8);
    EXPECT_EQ(widget->property("bottomContentMargin").toInt(), 9);
    EXPECT_EQ(widget->GetMargin(), 5);
    EXPECT_EQ(inner->contentsMargins(), innerBefore);
}

TEST_F(LosslessSaverTest, HintShowsOnceAboveTheSaveButton)
{
    // The third argument becomes the object name of a frame inside the hint, the fourth the
    // settings key that can suppress it.
    widget->SetTextToolTip("Header", "Body", "losslessHintFrame", "lossless/dontShowHint");
    ToolTipWidget* hint = Hint();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->m_settingsKey, "lossless/dontShowHint");
    EXPECT_TRUE(hint->m_showOnce);
    EXPECT_NE(hint->findChild<QWidget*>("losslessHintFrame"), nullptr);

    // Hidden panel: nothing happens.
    widget->ShowToolTip();
    EXPECT_FALSE(hint->isVisible());

    widget->show();
    // The global positions compared below mean little until the window is really on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->ShowToolTip();
    ASSERT_TRUE(hint->isVisible());
    const QPoint corner = SaveButton()->mapToGlobal(QPoint(SaveButton()->width() - 1, 0));
    // With the corner at (500, 300) and a hint of 200 by 80, the hint goes to (300, 216): its
    // bottom row is 295, leaving four free pixels above the button.
    EXPECT_EQ(hint->pos(), QPoint(corner.x() - hint->width(), corner.y() - hint->height() - 4));

    // Closed, a second call only moves it.
    hint->hide();
    widget->move(widget->pos() + QPoint(30, 40));
    // Lets the move be handled before the new position is computed.
    QApplication::processEvents();
    widget->ShowToolTip();
    EXPECT_FALSE(hint->isVisible());
    const QPoint moved = SaveButton()->mapToGlobal(QPoint(SaveButton()->width() - 1, 0));
    EXPECT_EQ(hint->pos(), QPoint(moved.x() - hint->width(), moved.y() - hint->height() - 4));
}

TEST_F(LosslessSaverTest, HintKeepsTheUsersChoice)
{
    widget->SetTextToolTip("Header", "Body", "losslessHintFrame", "lossless/dontShowHint");
    // Written after the hint is set up, so the choice must still be honoured when ShowToolTip
    // runs. The panel is shown first, or the hint would stay hidden for that reason alone.
    settings->SetBool("lossless/dontShowHint", true);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->ShowToolTip();
    EXPECT_FALSE(Hint()->isVisible());
}

TEST_F(LosslessSaverTest, ConfirmationListsTheEffectsAndTellsTheAnswer)
{
    QString seen;
    AnswerBox(QMessageBox::Ok, &seen);
    // The line break and the tags must come through unaltered in the informative text. Comparing
    // strings doesn't tell how they are drawn; the plain text test covers that.
    EXPECT_EQ(widget->ShowAlertBox("Crop\nCaptions <b>x</b>"), QMessageBox::Ok);
    EXPECT_EQ(seen, "resetEffectsForItemAlertBox|Attention|Can't save to the original format because the following "
                    "effects are applied:|Crop\nCaptions <b>x</b>|Reset effects|Cancel");

    // A new answer has to be queued for each box, and it overwrites the text seen before.
    AnswerBox(QMessageBox::Cancel, &seen);
    EXPECT_EQ(widget->ShowAlertBox("Stabilization"), QMessageBox::Cancel);
    EXPECT_TRUE(seen.contains("|Stabilization|"));
}

TEST_F(LosslessSaverTest, ConfirmationShowsEffectNamesAsPlainText)
{
    QString format;
    QTimer::singleShot(0, [&format] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box) {
            // This is the name Qt itself gives the label holding the informative text. Its format
            // is read directly, since automatic detection would take a name with tags for rich
            // text.
            auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            // The condition groups before the choice, so a missing label also gives "other" and
            // fails the check.
            format = label && label->textFormat() == Qt::PlainText ? "plain" : "other";
            box->button(QMessageBox::Cancel)->click();
        }
    });
    widget->ShowAlertBox("Watermark <i>logo</i>.png");
    EXPECT_EQ(format, "plain");
}

TEST_F(LosslessSaverTest, LanguageChangeSetsTheTextsAgain)
{
    auto* hint = widget->findChild<QLabel*>("losslessSaveHintLabel");
    // A wrong text is planted first; otherwise the check would pass even if the event were
    // ignored.
    hint->setText("stale");
    // The event can live on the stack because sendEvent delivers it at once and doesn't take
    // ownership.
    QEvent change(QEvent::LanguageChange);
    QApplication::sendEvent(widget.get(), &change);
    EXPECT_EQ(hint->text(), "Save to the original format: without quality loss and almost instantly");
}
