// The item context menu on the real list: which entries a user gets in which state, and
// what each does to the item (removed, duplicated, renamed within its folder).
#include "Gui/Details/DragAndDropArea.h"
#include "src/Applications/Ostrane/Menus/MenuFixture.h"
#include "src/Applications/Ostrane/OutputPathEditor.h"
#include "src/Applications/Ostrane/Statistics/MainWindowStatisticsHandler.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/DataItemWidget.h"
#include "src/Applications/Ostrane/Ui_MainFormClass.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {

// The two lists do not run in parallel: names keeps a "-" for a separator, while enabled skips
// separators. For the usual menu that makes seven names but five flags: duplicate 0, remove 1,
// remove all 2, rename 3, file information 4.
struct Shown {
    QStringList names;
    std::vector<bool> enabled;
};

class ContextMenuTest : public testing::Test, public MenuFixture {
protected:
    QListView* View() const { return m_window.GetListView(); }

    // Right-clicks the row (or the drop area) and runs `look` on the menu.
    bool RightClick(int row, const std::function<void(QMenu&)>& look, bool onDropArea = false)
    {
        // This fixed point stands when row is negative, which is how the drop area and the no-row
        // cases call in. A real row replaces it with the centre of its rectangle.
        QPoint pos(5, 5);
        if (row >= 0)
            pos = View()->visualRect(View()->model()->index(row, 0)).center();
        // The signal is emitted directly instead of sending a mouse event. If its handler runs a
        // menu modally, the timer in WithPopup fires inside that nested loop and passes the menu
        // to look. If the handler returns without a popup, the result is false, which is how the
        // tests below prove that no menu came.
        return WithPopup(
            [&] {
                if (onDropArea)
                    emit m_window.GetUi().dragFilesArea->customContextMenuRequested(pos);
                else
                    emit View()->customContextMenuRequested(pos);
            },
            look);
    }

    Shown ShownFor(int row)
    {
        Shown shown;
        // A menu that does not appear fails here and leaves both lists empty, so a later mismatch
        // in names or flags may be just a consequence of this failure.
        EXPECT_TRUE(RightClick(row, [&](QMenu& menu) {
            EXPECT_EQ(menu.objectName(), "mainFormContextMenu");
            for (QAction* action : menu.actions()) {
                shown.names << (action->isSeparator() ? QString("-") : action->objectName());
                if (!action->isSeparator())
                    shown.enabled.push_back(action->isEnabled());
            }
        }));
        return shown;
    }

    // Picks an entry by object name and requires it to be enabled, since triggering a disabled
    // action would do nothing and the test would fail later for an unclear reason. The assertions
    // inside the lambda leave the lambda, not the calling test.
    void Choose(int row, const char* entry)
    {
        ASSERT_TRUE(RightClick(row, [&](QMenu& menu) {
            QAction* chosen = menu.findChild<QAction*>(entry);
            ASSERT_TRUE(chosen);
            ASSERT_TRUE(chosen->isEnabled());
            // The menu is closed before the entry runs, as with a real click, so a question or
            // editor opened by the entry does not compete with an active popup. WithPopup then
            // finds the menu hidden and skips its own close.
            menu.close();
            chosen->trigger();
        }));
    }

    const QStringList kEntries{"addDuplicateContext", "addRemoveContext", "addRemoveAllContext", "-",
                               "addRenameContext", "-", "addFileInformationContext"};
};

TEST_F(ContextMenuTest, OffersFiveEntriesEnabledByTheItemAndTheState)
{
    // The second file is the one expected to load as a row that cannot be converted, so the two
    // rows give the two sets of flags.
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::TextAsMp4)});
    Select(0);
    Shown shown = ShownFor(0);
    EXPECT_EQ(shown.names, kEntries);
    EXPECT_EQ(shown.enabled, std::vector<bool>(5, true));

    Select(1);
    // Read without separators, the flags say that duplicate, rename and file information are off,
    // while both removals stay on, so a user can still get rid of the bad row.
    EXPECT_EQ(ShownFor(1).enabled, (std::vector<bool>{false, true, true, false, false})) << "not convertible";

    // The model is switched by hand and the window is then told its status. Both steps are undone
    // at the end of the test.
    m_model.SetTranscoding(true, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    // A starting batch clears the selection and its rows are not selectable until it ends.
    Select(0);
    EXPECT_FALSE(RightClick(0, [](QMenu&) {})) << "converting";
    m_model.SetTranscoding(false, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
}

TEST_F(ContextMenuTest, WithoutASelectionNoMenuAppears)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    View()->clearSelection();
    EXPECT_FALSE(RightClick(0, [](QMenu&) {}));
    // The drop area goes through its own signal, so it is checked separately from the list.
    EXPECT_FALSE(RightClick(-1, [](QMenu&) {}, true));
}

TEST_F(ContextMenuTest, RemoveTakesTheSelectedRowAwayAndCountsOneRemoval)
{
    auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
    // The statistics handler is reached through a shared instance, so counts from an earlier test
    // would otherwise add to the ones expected here.
    statistics.Reset();
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    // Ids are taken before the removal because positions shift afterwards. With row 1 removed, the
    // id that was at 0 must be the one left, which shows that the right row went.
    const auto uids = m_model.GetItemUids();
    Select(1);
    Choose(1, "addRemoveContext");
    EXPECT_TRUE(WaitUntil([&] { return View()->model()->rowCount() == 1; }));
    EXPECT_EQ(m_model.GetItemUids(), std::vector<std::uint32_t>{uids[0]});
    EXPECT_EQ(statistics.GetRemovedFilesCount(), 1u);
    EXPECT_EQ(statistics.GetReasonItemRemoved(), Converter::MainWindowStatisticsHandler::ContextMenu);
}

TEST_F(ContextMenuTest, RemoveAllEmptiesTheListAfterTheQuestionAndCountsEveryItem)
{
    auto& statistics = Converter::MainWindowStatisticsHandler::GetInstance();
    statistics.Reset();
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv), MediaFixture::Path(Media::Avi)});
    Select(0);
    // The answerer has to exist before the entry is chosen, because the question comes up while
    // the entry is still being triggered. Three items must still lead to one question.
    AlertAnswerer yes(QMessageBox::Yes);
    Choose(0, "addRemoveAllContext");
    EXPECT_TRUE(WaitUntil([&] { return m_model.GetItemCount() == 0; }));
    EXPECT_EQ(yes.shown, 1);
    EXPECT_EQ(View()->model()->rowCount(), 0);
    // The count goes by items and not by menu choices: one Remove all over three files gives 3,
    // with a reason of its own, distinct from the single removal above.
    EXPECT_EQ(statistics.GetRemovedFilesCount(), 3u);
    EXPECT_EQ(statistics.GetReasonItemRemoved(), Converter::MainWindowStatisticsHandler::RemoveAllFromContextMenu);
}

TEST_F(ContextMenuTest, DuplicateAddsASecondRowOfTheSameFile)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    Select(0);
    Choose(0, "addDuplicateContext");
    // Both the model and the view are waited for, so a duplicate that reached one but not the
    // other would not pass.
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemCount() == 2 && View()->model()->rowCount() == 2; }));
    EXPECT_EQ(m_model.GetItemByIndex(1)->GetSourcePath(), m_model.GetItemByIndex(0)->GetSourcePath());
}

TEST_F(ContextMenuTest, FileInformationAsksForTheFirstSelectedItem)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    // Only the request is looked at here; the dialog is the orchestrator's.
    QObject::disconnect(&m_window, &MainForm::FileInfoClickedInMenu, nullptr, nullptr);
    // The request is compared by item id, not by row. Collecting ids in a vector also catches a
    // request sent twice for one click.
    std::vector<std::uint32_t> asked;
    QObject::connect(&m_window, &MainForm::FileInfoClickedInMenu, [&](std::uint32_t uid) { asked.push_back(uid); });
    Select(1);
    Choose(1, "addFileInformationContext");
    EXPECT_EQ(asked, std::vector<std::uint32_t>{m_model.GetItemUids()[1]});
}

TEST_F(ContextMenuTest, RenameEditsTheOutputNameWithinItsFolder)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    const auto item = m_model.GetItemByIndex(0);
    const ioPath before = item->GetOutputPath();
    // An empty path would make the folder comparison at the end meaningless, so the test stops
    // here if the item has no output path yet.
    ASSERT_FALSE(before.empty());
    Select(0);
    Choose(0, "addRenameContext");
    auto* editor = m_window.findChild<OutputPathEditor*>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(WaitUntil([&] { return editor->isVisible(); }));
    const auto& ui = editor->GetUi();
    EXPECT_EQ(ui.outputFilename->text().toStdString(), before.filename().utf8string());

    // A name that climbs out of the folder is refused and changes nothing.
    ui.outputFilename->setText("../escaped.mp4");
    // Refusal shows in three ways: the editor stays open, its error label is no longer hidden, and
    // the item's output path is the one saved before.
    ui.okButton->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(ui.errorLabel->isHidden());
    EXPECT_EQ(item->GetOutputPath(), before);

    ui.outputFilename->setText("renamed clip.mp4");
    ui.okButton->click();
    EXPECT_FALSE(editor->isVisible());
    // The folder comes from the path saved at the start, so this proves that just the file name
    // changed. The name holds a space on purpose of the comparison: it must come through
    // unchanged.
    EXPECT_EQ(item->GetOutputPath(), before.parent_path() / ioPath::from(QString("renamed clip.mp4")));
}

// Rows build their page over several passes of the event loop, more of them on a loaded
// machine; a rename asked for in the meantime still opens the editor.
TEST_F(ContextMenuTest, RenameOnARowStillBeingBuiltOpensTheEditor)
{
    m_window.AddFiles({MediaFixture::Path(Media::Mp4)});
    // One pass of posted events at a time, so the rename comes as soon as the row can be chosen.
    QElapsedTimer guard;
    guard.start();
    // The row counts as chooseable when the model has an item, none is reported as not ready, the
    // view has its row and a widget sits on it. The last condition matters because the test calls
    // the widget itself.
    auto chooseable = [&] {
        const auto items = m_model.GetItemUids();
        return !items.empty() && m_model.GetNotReadyItems().empty() && View()->model()->rowCount() == 1
            && View()->indexWidget(View()->model()->index(0, 0)) != nullptr;
    };
    // The limit is 120000 ms, two minutes. After that the loop ends and the assertion below
    // reports the failure instead of the test hanging.
    while (!chooseable() && guard.elapsed() < 120000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(chooseable());
    auto* row = qobject_cast<DataItemWidget*>(View()->indexWidget(View()->model()->index(0, 0)));
    ASSERT_TRUE(row);
    // The state is read before the rename is asked for and is used just for the failure message.
    // The test holds whether the row was still being built or was already done.
    const bool building = row->IsSimpleMode();
    // What the menu's entry calls on the row under the cursor.
    row->PrepareToRename();
    auto* editor = m_window.findChild<OutputPathEditor*>();
    ASSERT_TRUE(editor);
    // There is no waiting here: the editor must be visible as soon as PrepareToRename returns.
    EXPECT_TRUE(editor->isVisible()) << (building ? "asked while the row was being built" : "asked on a built row");
    editor->hide();
}

TEST_F(ContextMenuTest, RenameIsOffInJoinModeAndDoesNothingFromTheDropArea)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    Select(0);
    // From the drop area the menu appears for the selection, but no row is under the cursor.
    ASSERT_TRUE(RightClick(-1, [](QMenu& menu) {
        QAction* rename = menu.findChild<QAction*>("addRenameContext");
        ASSERT_TRUE(rename);
        menu.close();
        rename->trigger();
    }, true));
    // Events are run once so that an editor opened by a posted event would show up before the
    // check. An editor that was never created and one that is hidden both count as unopened.
    QCoreApplication::processEvents();
    auto* editor = m_window.findChild<OutputPathEditor*>();
    EXPECT_TRUE(!editor || !editor->isVisible());

    auto* join = m_window.GetUi().joinCheckBox;
    // The drop area half has already been checked by now, so a skip gives up just the join half.
    if (!join->isEnabled())
        GTEST_SKIP() << "the two clips cannot be joined";
    join->setChecked(true);
    ASSERT_TRUE(WaitUntil([&] { return m_model.IsJoinModeEnabled(); }));
    Select(1);
    const Shown shown = ShownFor(1);
    // Index 3 is rename, because the flags leave out the separators that the names include.
    EXPECT_FALSE(shown.enabled[3]) << "rename";
    EXPECT_TRUE(shown.enabled[0]) << "duplicate follows the first item, below the joined row";
}

TEST_F(ContextMenuTest, RowClicksAreNotPassedOnWhileConverting)
{
    GivenLoadedItems({MediaFixture::Path(Media::Mp4)});
    QSignalSpy clicked(&m_window, &MainForm::ItemClicked);
    const QModelIndex index = View()->model()->index(0, 0);
    emit View()->clicked(index);
    // This first click shows that the signal is passed on at all. Without it, the unchanged count
    // while converting would prove nothing.
    EXPECT_EQ(clicked.count(), 1);
    m_model.SetTranscoding(true, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
    emit View()->clicked(index);
    EXPECT_EQ(clicked.count(), 1);
    m_model.SetTranscoding(false, false);
    m_window.OnTranscoderModelStatusChanged(m_model.GetStatus());
}

}  // namespace
}  // namespace Tavrin::Test
