// The orchestrator's list operations: selection and current row after additions, the
// header's counters (left alone during a batch), removal of selected, checked and all
// rows, and duplication.
#include "src/Applications/Ostrane/Mediators/OrchestratorFixture.h"

#include <QFileInfo>
#include "src/Applications/Ostrane/TranscoderDataItemWidget/ItemListHeader.h"

#include <QLabel>
#include <QListView>
#include <QRegularExpression>
#include <QSignalSpy>

namespace Tavrin::Test {
namespace {

// Changes the list through signals and direct calls, then compares places that must agree: the
// model, the view with its list model, and the header's text. Files go in through
// GivenLoadedItems, which returns the uids of the whole model in order, so an index into its
// result is also the row expected for that file. Selection and current row are set and checked
// separately, because a change to one need not move the other. A signal spy counts from its
// creation, so where it is created decides which changes a test sees.
class ListOperationsTest : public testing::Test, public OrchestratorFixture {
public:
    // "checked/total" as the header shows it.
    QString Counters() const
    {
        const auto* label = m_window.GetItemListHeader()->findChild<QLabel*>("textFileTotalNormalModeLabel");
        // A missing label, or a text without such a pair, ends as an empty string, so the caller's
        // comparison fails instead of the lookup crashing.
        const auto match = QRegularExpression("(\\d+)/(\\d+)").match(label ? label->text() : QString());
        return match.hasMatch() ? match.captured(0) : QString();
    }

    QListView* View() const { return m_window.GetListView(); }

    std::vector<int> SelectedRows() const
    {
        std::vector<int> rows;
        for (const QModelIndex& i : View()->selectionModel()->selectedRows(0))
            rows.push_back(i.row());
        // The selection model promises no order for its rows, while the tests compare with
        // ascending lists.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Replaces the selection and leaves the current index where it was. An empty list just clears
    // the selection.
    void Select(const std::vector<int>& rows)
    {
        View()->selectionModel()->clearSelection();
        for (int row : rows)
            View()->selectionModel()->select(m_mediator->GetListModel()->index(row, 0), QItemSelectionModel::Select);
    }
};

TEST_F(ListOperationsTest, AddedRowsBecomeCurrentAndTheFirstRowOfAnEmptyListIsSelected)
{
    QSignalSpy current(m_mediator.get(), &TranscoderMediator::CurrentItemChanged);
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
    EXPECT_EQ(View()->currentIndex().row(), 0);
    EXPECT_EQ(Counters(), "2/2");
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last()[0].value<uint32_t>(), uids[0]);

    // Row 0 stays current while row 1 is selected, so the next addition can show the two parting:
    // the selection stays on 1 and the current row moves to 2.
    Select({1});
    const auto after = GivenLoadedItems({MediaFixture::Path(Media::Avi)});
    EXPECT_EQ(SelectedRows(), std::vector<int>{1}) << "a selection is kept";
    EXPECT_EQ(View()->currentIndex().row(), 2) << "the first added row becomes current";
    EXPECT_EQ(current.last()[0].value<uint32_t>(), after[2]);
    EXPECT_EQ(Counters(), "3/3");
    EXPECT_TRUE(View()->isPersistentEditorOpen(m_mediator->GetListModel()->index(2, 0)));
}

TEST_F(ListOperationsTest, DuringABatchTheCountersStayUntilTheNextChangeAfterIt)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    emit m_window.ConvertStartClicked();
    ASSERT_EQ(m_fakeRunner->starts, 1);
    // One file is added, one removed and one duplicated during the batch, yet the header must
    // still show the pair from before the start.
    GivenLoadedItems({MediaFixture::Path(Media::Avi)});
    m_mediator->RemoveItemFromModel(uids[0]);
    Select({0});
    emit m_window.DuplicateRowsTriggered();
    EXPECT_EQ(Counters(), "2/2") << "left alone while converting";

    m_fakeRunner->ReportResult({true, false, {}});
    ASSERT_TRUE(WaitUntil([&] { return (m_model.GetStatus() & TranscoderModel::StatusConverting) == 0; }));
    // With nothing selected the command has no row to copy, so it serves here purely to trigger
    // the refresh of the header.
    Select({});
    emit m_window.DuplicateRowsTriggered();
    // A single arg fills both %1 places, so this also expects every item left to be checked.
    EXPECT_EQ(Counters(), QString("%1/%1").arg(m_model.GetItemCount()));
}

TEST_F(ListOperationsTest, SelectedRowsGoFromTheBottomUpWithoutCurrentRowReports)
{
    QStringList files;
    for (int i = 0; i < 8; ++i)
        files << MediaFixture::Path(i % 2 ? Media::Mkv : Media::Mp4);
    const auto uids = GivenLoadedItems(files);
    ASSERT_EQ(uids.size(), 8u);
    Select({1, 3, 7});
    // Setting the current index through the view can change the selection as well, so the three
    // rows are selected again afterwards. The spy comes last, so none of this set-up is counted.
    View()->setCurrentIndex(m_mediator->GetListModel()->index(7, 0));
    Select({1, 3, 7});
    QSignalSpy current(m_mediator.get(), &TranscoderMediator::CurrentItemChanged);

    emit m_window.RemoveSelectedFilesClicked();

    // Taking row 1 out first would shift rows 3 and 7 to 2 and 6, and wrong files would go. The
    // survivors are the old rows 0, 2, 4, 5 and 6.
    EXPECT_EQ(m_model.GetItemUids(), (std::vector<std::uint32_t>{uids[0], uids[2], uids[4], uids[5], uids[6]}));
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(Counters(), "5/5");
    View()->setCurrentIndex(m_mediator->GetListModel()->index(0, 0));
    View()->setCurrentIndex(m_mediator->GetListModel()->index(2, 0));
    ASSERT_EQ(current.count(), 2) << "current-row reports resume after the removal";
    // With the old rows 1 and 3 gone, row 2 holds what was row 4.
    EXPECT_EQ(current.last()[0].value<uint32_t>(), uids[4]);
}

// "Apply to all" tells which files kept their own choice, by name, instead of skipping them silently.
TEST_F(ListOperationsTest, ApplyToAllNamesTheFilesThatKeptTheirOwnTracks)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    {
        // Every file takes it: nothing to tell.
        AlertAnswerer answerer(QMessageBox::Ok);
        m_mediator->GetListModel()->OnApplyAudioToAllRequested(uids[0], {0});
        // Gives a box that was posted for later the chance to appear before the count is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(answerer.shown, 0);
    }
    GivenLoadedItems({MediaFixture::Path(Media::MultiTrackMkv)});
    // The watcher must be running before the call, since a modal box blocks it until answered. It
    // keeps a reference to seen, which therefore has to outlive the box.
    AlertSeen seen;
    WatchForAlert(seen);
    m_mediator->GetListModel()->OnApplyAudioToAllRequested(uids[0], {0});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.objectName, "appliedToAllAlertBox");
    EXPECT_TRUE(seen.text.contains("kept their own audio tracks")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QFileInfo(MediaFixture::Path(Media::MultiTrackMkv)).fileName())) << seen.text.toStdString();
    EXPECT_FALSE(seen.text.contains(QFileInfo(MediaFixture::Path(Media::Mkv)).fileName())) << seen.text.toStdString();
}

TEST_F(ListOperationsTest, CheckedItemsAreRemoved)
{
    const auto uids = GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv),
                                        MediaFixture::Path(Media::Avi)});
    // Items start out checked, so unchecking the middle one makes it the sole survivor, and the
    // header reads 0/1.
    m_model.GetItemByUid(uids[1])->SetChecked(false);
    emit m_window.RemoveCheckedFilesClicked();
    EXPECT_EQ(m_model.GetItemUids(), std::vector<std::uint32_t>{uids[1]});
    EXPECT_EQ(m_mediator->GetListModel()->GetItemCount(), 1u);
    EXPECT_EQ(Counters(), "0/1");
}

struct RemoveAllRow {
    const char* name;
    bool withFiles;
    bool confirm;
    // Used when a box appears; the answerer rejects the box if it has no such button.
    QMessageBox::StandardButton answer;
    int questions;
    bool removed;
};

class RemoveAll : public ListOperationsTest, public testing::WithParamInterface<RemoveAllRow> {};

TEST_P(RemoveAll, AsksOnlyWhenThereIsSomethingAndRemovesOnlyOnYes)
{
    const RemoveAllRow& row = GetParam();
    if (row.withFiles)
        GivenLoadedItems({MediaFixture::Path(Media::Mp4), MediaFixture::Path(Media::Mkv)});
    // Zero for the empty list, so that row compares 0 with 0 after the command.
    const std::size_t before = m_model.GetItemCount();
    {
        AlertAnswerer answerer(row.answer);
        emit m_window.RemoveAllFilesClicked(row.confirm);
        EXPECT_EQ(answerer.shown, row.questions);
        if (row.questions) {
            EXPECT_EQ(answerer.lastText, "Remove all files?");
            EXPECT_EQ(answerer.lastInformativeText, "All files will be removed from the list.  Are you sure?");
        }
    }
    EXPECT_EQ(m_model.GetItemCount(), row.removed ? 0u : before);
    EXPECT_EQ(m_mediator->GetListModel()->GetItemCount(), row.removed ? 0u : before);
    if (row.removed) {
        EXPECT_EQ(Counters(), "0/0");
    }
}

// EmptyList would answer Yes and WithoutQuestion would answer No, so a box shown by mistake would
// change the outcome as well as the count of questions.
INSTANTIATE_TEST_SUITE_P(Rows, RemoveAll,
                         testing::Values(RemoveAllRow{"EmptyList", false, true, QMessageBox::Yes, 0, false},
                                         RemoveAllRow{"AnsweredNo", true, true, QMessageBox::No, 1, false},
                                         RemoveAllRow{"Closed", true, true, QMessageBox::Cancel, 1, false},
                                         RemoveAllRow{"AnsweredYes", true, true, QMessageBox::Yes, 1, true},
                                         RemoveAllRow{"WithoutQuestion", true, false, QMessageBox::No, 0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ListOperationsTest, OnlyValidSelectedItemsAreDuplicatedAndTheCountersAreRefreshedAnyway)
{
    GivenLoadedItems({MediaFixture::Path(Media::ZeroByte), MediaFixture::Path(Media::TextAsMp4), MediaFixture::Path(Media::Mp4)});
    Select({0, 1});
    // Plants a wrong total, so the check below passes only if the command rewrites the header even
    // though it copies nothing.
    m_window.GetItemListHeader()->SetTotalFilesCount(99);
    emit m_window.DuplicateRowsTriggered();
    EXPECT_EQ(m_model.GetItemCount(), 3u);
    EXPECT_EQ(Counters(), QString("%1/3").arg(m_model.GetCheckedItemsCount()));

    // Mixes an invalid row with the valid row 2: one copy is expected, which takes the count from
    // 3 to 4.
    Select({0, 2});
    emit m_window.DuplicateRowsTriggered();
    ASSERT_TRUE(WaitUntil([&] { return m_mediator->GetListModel()->GetItemCount() == 4; }));
    EXPECT_EQ(m_model.GetItemCount(), 4u);
}

}  // namespace
}  // namespace Tavrin::Test
