/*
 * Tests the Qt list model held in m_list together with the engine model m_model that it mirrors.
 * Files, removals, effects and batch state enter through one of the two, and the tests check that
 * the other follows. Much of this arrives through later events, so a test waits for a condition
 * with WaitFor, or calls Drain before it asserts that nothing further happened. Signal spies are
 * created just before the action they watch, so that their counts cover that action and not the
 * setup. Items are tracked by uid, because rows shift on removal, drag and join mode. Folder
 * reports and drag reordering are driven by tables of parameters.
 */
#include "MediaListFixture.h"

#include "Proc/Settings/SettingsEffectCrop.h"
#include "Proc/Settings/SettingsFilterAudioVolume.h"
#include "src/Applications/Ostrane/MediaFileDataHelper.h"
#include "src/Applications/Ostrane/TranscoderDataItemWidget/EffectList/EffectListController.h"

#include <QDataStream>
#include <QVector>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>

namespace Tavrin::Test {
namespace {

// Adds helpers to the shared fixture that build a known list, read its order back and make drag
// data. They work in uids, so a test can compare the list with the engine directly.
class ListModelTest : public MediaListFixture {
protected:
    // Four loaded items A, B, C, D in this order.
    std::vector<std::uint32_t> GivenFourItems()
    {
        std::vector<std::uint32_t> uids;
        // The first and last items come from the same file, so only the uid tells A from D;
        // comparing paths or formats would not.
        for (auto media : {Media::Mp4, Media::Mkv, Media::Avi, Media::Mp4})
            uids.push_back(GivenLoadedItem(media));
        return uids;
    }
    // Reads the order through the list model, not the engine, so that the two can be compared.
    // Positions go through InternalPositionToIndex because an item's position is not always its
    // row: in join mode the joined row takes row 0 and shifts the items down by one.
    std::vector<std::uint32_t> Order() const
    {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < m_list->GetItemCount(); ++i)
            out.push_back(m_list->GetUidByIndex(m_list->InternalPositionToIndex(i)));
        return out;
    }
    // Makes the drag data with the model's own mimeData, as a view does when a drag starts, so the
    // drop tests also cover the encoding. Qt hands ownership of the new object to the caller,
    // hence the unique_ptr.
    std::unique_ptr<QMimeData> Payload(const std::vector<std::uint32_t>& uids) const
    {
        QModelIndexList indexes;
        for (auto uid : uids)
            indexes << m_list->GetIndexByUid(uid);
        return std::unique_ptr<QMimeData>(m_list->mimeData(indexes));
    }
};

TEST_F(ListModelTest, AnAddedFileBecomesARowThatLoads)
{
    QSignalSpy inserted(m_list.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(m_list.get(), &MediaFileListModel::ItemChanged);
    m_list->AddItem(PathOf(Media::Mp4), VideoPreset());
    // The row is awaited, not expected at once, because the add may finish only after AddItem has
    // returned.
    ASSERT_TRUE(WaitFor([&] { return m_list->rowCount() == 1; }));
    EXPECT_EQ(inserted.count(), 1);
    const auto uid = m_list->GetUidByIndex(size_t{0});
    ASSERT_NE(uid, 0U);
    // Being a row and being loaded are separate stages. Both conditions are needed: the status
    // shows that loading ended, and the ItemChanged count shows that listeners were told of it.
    ASSERT_TRUE(WaitFor([&] { return changed.count() > 0 && Data(uid, StatusRole).toInt() == DataItemStatusReady; }));
    EXPECT_EQ(Data(uid, ItemStateRole).toInt(), Normal);
    EXPECT_EQ(Data(uid, AudioStreamListRole).toStringList().size(), 2);
}

// A large add returns at once and its files reach the engine whole and in the order
// asked, also when a single file or another add comes while it goes on; "remove all"
// takes the files not handed over yet too.
TEST_F(ListModelTest, ALargeAddArrivesWholeAndInOrderAndRemoveAllTakesItsRest)
{
    // The paths below are only names in an empty temporary folder and no file is created. Only
    // number and order matter here, so the engine gets no extraction queue.
    m_model.SetMediaInfoExtractionQueue(nullptr);
    QTemporaryDir dir;
    // Numbers the names from 0 to count - 1, for example first_0.mp4 to first_249.mp4, so each
    // path is unique and a swapped or lost file shows up in the comparison.
    auto names = [&](const char* stem, int count) {
        std::vector<ioPath> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(ioPath::from(dir.filePath(QStringLiteral("%1_%2.mp4").arg(stem).arg(i)).toStdString()));
        return paths;
    };
    const auto first = names("first", 250), second = names("second", 150);
    const ioPath single = ioPath::from(dir.filePath(QStringLiteral("single.mp4")).toStdString());
    QSignalSpy tracked(m_list.get(), &MediaFileListModel::NeedToTrackFolderAdded);

    m_list->AddListItems(first, VideoPreset(), dir.path());
    // Fewer than 250 items in the engine right after the call means that part of the first add is
    // still pending. The single file and the second add therefore arrive in the middle of it,
    // which is the case under test.
    EXPECT_LT(m_model.GetItemCount(), first.size()) << "the call did all the work";
    m_list->AddItem(single, VideoPreset());
    m_list->AddListItems(second, VideoPreset(), dir.path());
    // 250 + 1 + 150 = 401, and both sides must reach it: the engine holding the items and the list
    // showing them as rows.
    ASSERT_TRUE(WaitFor([&] { return m_model.GetItemCount() == 401 && m_list->GetItemCount() == 401; }));
    // The single file belongs between the two large adds; it must not overtake the files of the
    // first add that are still waiting.
    std::vector<ioPath> expected = first;
    expected.push_back(single);
    expected.insert(expected.end(), second.begin(), second.end());
    std::vector<ioPath> actual;
    for (std::uint32_t uid : m_model.GetItemUids())
        actual.push_back(m_model.GetItemByUid(uid)->GetSourcePath());
    EXPECT_EQ(actual, expected);
    // One report for each AddListItems call, carrying the full size of that add and not of a
    // portion handed over. The single AddItem contributes none.
    ASSERT_EQ(tracked.count(), 2);
    EXPECT_EQ(tracked.at(0).at(0).toInt(), 250);
    EXPECT_EQ(tracked.at(1).at(0).toInt(), 150);

    m_list->RemoveAllFiles();
    // The removal follows at once, while files of this add may still be waiting. Drain then gives
    // any leftover the chance to arrive; without it the zero counts could pass too early.
    m_list->AddListItems(names("third", 300), VideoPreset(), dir.path());
    m_list->RemoveAllFiles();
    Drain();
    EXPECT_EQ(m_model.GetItemCount(), 0u);
    EXPECT_EQ(m_list->GetItemCount(), 0u);
}

// The engine's list emptied by someone else (the orchestrator going away) takes every row
// in one removal, heard of once, and the list takes new files afterwards.
TEST_F(ListModelTest, TheEnginesListEmptiedElsewhereTakesEveryRowAtOnce)
{
    GivenFourItems();
    QSignalSpy removed(m_list.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy totals(m_list.get(), &MediaFileListModel::TotalFileSizeChanged);
    m_model.RemoveAllItems();
    ASSERT_TRUE(WaitFor([&] { return m_list->GetItemCount() == 0; }));
    // The arguments of rowsRemoved are parent, first and last. Four rows gone in one step give
    // first 0 and last 3; removing them one by one would give four signals.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 0);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 3);
    EXPECT_EQ(m_list->rowCount(), 0);
    ASSERT_EQ(totals.count(), 1);
    EXPECT_EQ(totals.at(0).at(0).toUInt(), 0u) << "every row's share";
    // Loading another file shows that the list still listens to the engine after being emptied
    // from outside, and that positions start from 0 again.
    const auto uid = GivenLoadedItem(Media::Mp4);
    EXPECT_EQ(m_list->GetItemCount(), 1u);
    EXPECT_EQ(m_list->GetUidByIndex(size_t{0}), uid);
}

// What an add of a list reports for the statistics: how many files, and whether any lies
// below the common folder rather than in it.
struct FolderAddRow {
    // Also becomes the test's name, so it may hold only letters, digits and underscores and must
    // be unique in the table.
    const char* name;
    std::vector<const char*> files;  // under the fixture's folder
    // Appended to the root as it stands, so it is either empty, meaning the root itself, or starts
    // with a slash.
    const char* common;
    bool subfolders;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; otherwise
// it would fall back to dumping the bytes of the struct.
void PrintTo(const FolderAddRow& row, std::ostream* os)
{
    *os << row.name;
}

class FolderAddReport : public ListModelTest, public testing::WithParamInterface<FolderAddRow> {};

TEST_P(FolderAddReport, TellsWhetherAFileLiesBelowTheCommonFolder)
{
    m_model.SetMediaInfoExtractionQueue(nullptr);
    const FolderAddRow& row = GetParam();
    const std::string root = "/nowhere/media";
    std::vector<ioPath> files;
    for (const char* file : row.files)
        files.push_back(ioPath(root + "/" + file));
    QSignalSpy tracked(m_list.get(), &MediaFileListModel::NeedToTrackFolderAdded);
    m_list->AddListItems(files, VideoPreset(), QString::fromStdString(root + row.common));
    ASSERT_EQ(tracked.count(), 1);
    // The first argument is the number of files and the second tells whether one of them lies
    // outside the common folder's own level.
    EXPECT_EQ(tracked.at(0).at(0).toInt(), static_cast<int>(row.files.size()));
    EXPECT_EQ(tracked.at(0).at(1).toBool(), row.subfolders);
    m_list->RemoveAllFiles();
}

// The last two rows guard the path comparison. With "/x" as the common folder, "xy/b.mkv" shares
// its leading characters but is not in it, so a bare prefix test would answer wrongly. With both
// files in x the answer is false, because it is relative to the common folder and not to the root.
// "TheLastInASubfolder" needs the check to go through to the last file.
INSTANTIATE_TEST_SUITE_P(
    Rows, FolderAddReport,
    testing::Values(FolderAddRow{"AllInTheFolder", {"a.mp4", "b.mkv", "c.mp3"}, "", false},
                    FolderAddRow{"OneInASubfolder", {"a.mp4", "sub/b.mkv", "c.mp3"}, "", true},
                    FolderAddRow{"TheLastInASubfolder", {"a.mp4", "b.mkv", "deep/er/c.mp3"}, "", true},
                    FolderAddRow{"InASiblingFolder", {"a.mp4", "b.mkv"}, "/a.mp4", true},
                    FolderAddRow{"AFolderOfTheSameBeginning", {"x/a.mp4", "xy/b.mkv"}, "/x", true},
                    FolderAddRow{"AllInTheSubfolderNamed", {"x/a.mp4", "x/b.mkv"}, "/x", false}),
    [](const testing::TestParamInfo<FolderAddRow>& row) { return std::string(row.param.name); });

TEST_F(ListModelTest, TheDragPayloadIsTheRowsUidsBigEndian)
{
    const auto uids = GivenFourItems();
    const auto mime = Payload({uids[0], uids[2]});
    ASSERT_TRUE(mime->hasFormat(QStringLiteral("x-application/mediafilelist-itemUid")));
    // The advertised type has to match the one mimeData writes, since Qt's default check for
    // whether a drop is acceptable looks at mimeTypes.
    EXPECT_EQ(m_list->mimeTypes(), QStringList{QStringLiteral("x-application/mediafilelist-itemUid")});
    const QByteArray bytes = mime->data(QStringLiteral("x-application/mediafilelist-itemUid"));
    // Two uids of four bytes each, with no count or header in front.
    ASSERT_EQ(bytes.size(), 8);
    // Rebuilds a 32-bit number with the highest byte first: the bytes 0, 0, 1, 2 give 1 * 256 + 2
    // = 258. The cast to unsigned char comes before widening because char may be signed, and a
    // byte such as 0x80 would otherwise spread its sign into the upper bits.
    auto word = [&](int at) {
        return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    EXPECT_EQ(word(0), uids[0]);
    EXPECT_EQ(word(4), uids[2]);
}

// One drag and its outcome, with row and parent as Qt passes them to dropMimeData. A drop between
// rows sets row, a drop onto an item sets parent, and a drop on the empty area leaves both at -1.
struct DropRow {
    const char* name;
    std::vector<int> dragged;  // positions in A, B, C, D
    int row;                   // the view's drop row (-1: onto an item or the empty area)
    int parent;                // the row dropped onto (-1: none)
    const char* expected;      // the new order
};

class DropTest : public ListModelTest, public ::testing::WithParamInterface<DropRow> {};

TEST_P(DropTest, ReordersAsTheUserPointed)
{
    const auto uids = GivenFourItems();
    std::vector<std::uint32_t> dragged;
    for (int p : GetParam().dragged)
        dragged.push_back(uids[static_cast<std::size_t>(p)]);
    for (auto uid : uids)
        ASSERT_TRUE(m_list->GetIndexByUid(uid).isValid());  // each row's place looked up before the move
    QSignalSpy dropped(m_list.get(), &MediaFileListModel::ElementDropped);
    const QModelIndex parent = GetParam().parent >= 0 ? m_list->index(GetParam().parent, 0) : QModelIndex();
    // A drop that changes nothing is still accepted: "OntoItself" must return true here too.
    EXPECT_TRUE(m_list->dropMimeData(Payload(dragged).get(), Qt::MoveAction, GetParam().row, 0, parent));
    std::string order;
    const auto now = Order();
    for (std::size_t i = 0; i < now.size(); ++i) {
        // Turns a uid back into its starting letter: if B now comes first, it is found at position
        // 1 of uids and gives 'A' + 1. The lookup by uid must also agree with the new row, so a
        // place remembered from before the move would fail here.
        order += static_cast<char>('A' + (std::find(uids.begin(), uids.end(), now[i]) - uids.begin()));
        EXPECT_EQ(m_list->GetIndexByUid(now[i]), m_list->InternalPositionToIndex(i)) << "row " << i;
    }
    EXPECT_EQ(order, GetParam().expected);
    // The engine must take over the new order as well, not just the rows on screen.
    EXPECT_EQ(m_model.GetItemUids(), Order());
    // ElementDropped reports a real change of order, so it stays silent when the items end up
    // where they were.
    EXPECT_EQ(dropped.count(), order == "ABCD" ? 0 : 1);
}

// The drop row is a gap counted before the dragged rows are taken out. Dragging A to gap 3 means
// between C and D; once A has left, that gap is position 2, giving BCAD. Several rows keep their
// relative order: A and C dropped at gap 4 leave B, D and then follow them, giving BDAC. Dropped
// onto an item, A takes that item's place, so onto C gives BCAD and onto D gives BCDA.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(DropRow{"BetweenTheLastTwoRows", {0}, 3, -1, "BCAD"},
                      DropRow{"BetweenTheFirstRows", {3}, 1, -1, "ADBC"},
                      DropRow{"AfterTheLastRow", {0}, 4, -1, "BCDA"},
                      DropRow{"OntoTheEmptyArea", {1}, -1, -1, "ACDB"},
                      DropRow{"OntoAnItem", {0}, -1, 2, "BCAD"},
                      DropRow{"OntoTheLastItem", {0}, -1, 3, "BCDA"},
                      DropRow{"SeveralRowsMoveTogether", {0, 2}, 4, -1, "BDAC"},
                      DropRow{"SeveralRowsBetweenRows", {2, 3}, 1, -1, "ACDB"},
                      DropRow{"OntoItself", {1}, 1, -1, "ABCD"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ListModelTest, ADropWithoutTheTypeIsRefused)
{
    GivenFourItems();
    QMimeData other;
    other.setText(QStringLiteral("x"));
    EXPECT_FALSE(m_list->dropMimeData(&other, Qt::MoveAction, 0, 0, QModelIndex()));
}

// The join state is kept row by row: it must follow every kind of row change, not only a
// fresh look at the whole list.
TEST_F(ListModelTest, TheJoinStateFollowsEachRowsChange)
{
    // A single file separates the two answers: joining needs at least two items, while the
    // lossless answer is already true for one.
    const auto a = GivenLoadedItem(Media::Mp4);
    EXPECT_FALSE(m_list->IsJoinPossible()) << "one file";
    EXPECT_TRUE(m_list->IsLosslessJoinPossible());
    GivenLoadedItem(Media::Mp4);
    EXPECT_TRUE(m_list->IsJoinPossible());
    EXPECT_TRUE(m_list->IsLosslessJoinPossible()) << "two files of one format";

    const auto other = GivenLoadedItem(Media::Mkv);
    EXPECT_FALSE(m_list->IsLosslessJoinPossible()) << "an MKV among MP4s";
    // The MKV is the third row. Removing it must take back its effect on the state, though the two
    // remaining rows did not change.
    m_list->RemoveItem(m_list->GetIndexByUid(other).row());
    EXPECT_TRUE(m_list->IsLosslessJoinPossible()) << "the MKV removed";

    // An effect on one row, as an editor applies it and tells the model.
    m_model.GetItemByUid(a)->GetAudioEditStreams().front()->AddSettings(
        std::make_shared<Proc::SettingsFilterAudioVolume>(1.0, true));
    // The list learns of the edit through this notice and may handle it later, so the role is
    // awaited and the remaining events drained before the join state is read.
    m_model.NotifyItemChanged(a);
    ASSERT_TRUE(WaitFor([&] { return Data(a, HasAudioEffectsRole).toBool(); }));
    Drain();
    EXPECT_FALSE(m_list->IsLosslessJoinPossible()) << "a row with an effect";

    // Empty is a case of its own: the lossless answer is false here, although it was true for a
    // single file.
    m_list->RemoveAllFiles();
    EXPECT_FALSE(m_list->IsJoinPossible());
    EXPECT_FALSE(m_list->IsLosslessJoinPossible()) << "an empty list";
}

TEST_F(ListModelTest, JoinModeAddsTheJoinedRowAndRestoresTheChecks)
{
    const auto a = GivenLoadedItem(Media::Mp4);
    const auto b = GivenLoadedItem(Media::Mkv);
    // Unchecked before joining, so that there is a differing check state to override during the
    // join and to bring back afterwards.
    m_list->UpdateData(m_list->GetIndexByUid(b), false, ItemSelectedRole);
    ASSERT_TRUE(m_list->IsJoinPossible());
    m_list->SetJoinModeEnabled(true);
    ASSERT_TRUE(m_model.IsJoinModeEnabled());
    // Two items plus the joined row. The joined row sits at 0 and the items move to rows 1 and 2,
    // which is why the lookup of the first item gives 1 below.
    EXPECT_EQ(m_list->rowCount(), 3);
    EXPECT_EQ(m_list->data(m_list->index(0, 0), ItemStateRole).toInt(), JoinedFile);
    EXPECT_EQ(m_list->data(m_list->index(1, 0), ItemStateRole).toInt(), JoinedPart);
    EXPECT_EQ(m_list->GetJoinedFileIndex().row(), 0);
    EXPECT_EQ(m_list->GetIndexByUid(a).row(), 1);
    EXPECT_TRUE(Data(b, ItemSelectedRole).toBool());  // every item is joined
    EXPECT_EQ(m_list->data(m_list->index(0, 0), ValidItemCountRole).toInt(), 2);
    EXPECT_GT(m_list->data(m_list->index(0, 0), DurationRole).toLongLong(), 1500000);
    // The joined row cannot be removed through the list.
    m_list->RemoveItem(size_t{0});
    EXPECT_EQ(m_list->rowCount(), 3);
    m_list->SetJoinModeEnabled(false);
    EXPECT_EQ(m_list->rowCount(), 2);
    // Leaving join mode brings back each item's earlier check: the first stays checked and the
    // second is unchecked again, although it counted as checked while joined.
    EXPECT_TRUE(Data(a, ItemSelectedRole).toBool());
    EXPECT_FALSE(Data(b, ItemSelectedRole).toBool());
}

// Pausing and resuming the batch reaches the rows, so the converting one can tell it waits.
TEST_F(ListModelTest, ThePausedBatchReachesTheRows)
{
    const std::uint32_t uid = GivenLoadedItem(Media::Mp4);
    QSignalSpy changed(m_list.get(), &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(Data(uid, BatchPausedRole).toBool());
    m_model.SetTranscoding(true, false);
    // The status is a set of bits, so the pausable one is masked out. Pausing is tried only once
    // the engine reports that it can be paused.
    ASSERT_TRUE(WaitFor([&] { return (m_model.GetStatus() & TranscoderModel::StatusPausable) != 0; }));
    Drain();
    EXPECT_FALSE(Data(uid, BatchPausedRole).toBool());
    m_model.SetTranscoding(true, true);
    ASSERT_TRUE(WaitFor([&] { return Data(uid, BatchPausedRole).toBool(); }));
    // The third argument of dataChanged lists the changed roles. Only signals that name
    // BatchPausedRole count, so progress and other updates do not disturb the result; a signal
    // with an empty role list would not count either. One report is expected for the pause and
    // none for the start.
    const auto pausedReports = std::count_if(changed.begin(), changed.end(), [](const QList<QVariant>& args) {
        return args.at(2).value<QVector<int>>().contains(BatchPausedRole);
    });
    EXPECT_EQ(pausedReports, 1);
    m_model.SetTranscoding(true, false);
    ASSERT_TRUE(WaitFor([&] { return !Data(uid, BatchPausedRole).toBool(); }));
    // Ends the batch so that no conversion is left running when the fixture goes away.
    m_model.SetTranscoding(false, false);
}

TEST_F(ListModelTest, JoinModeNeedsTwoItems)
{
    GivenLoadedItem(Media::Mp4);
    QSignalSpy inserted(m_list.get(), &QAbstractItemModel::rowsInserted);
    // With one item the request is ignored as a whole: the engine stays out of join mode and no
    // joined row is inserted.
    m_list->SetJoinModeEnabled(true);
    EXPECT_FALSE(m_model.IsJoinModeEnabled());
    EXPECT_EQ(inserted.count(), 0);
}

TEST_F(ListModelTest, RemovingRowsUpdatesTheTotals)
{
    const auto a = GivenLoadedItem(Media::Mp4);
    const auto b = GivenLoadedItem(Media::Mkv);
    // Looking the row up before the removal matters, because a remembered place of 1 must become 0
    // once the row above is gone.
    ASSERT_EQ(m_list->GetIndexByUid(b).row(), 1);
    QSignalSpy total(m_list.get(), &MediaFileListModel::TotalFileSizeChanged);
    QSignalSpy about(m_list.get(), &MediaFileListModel::ItemAboutToRemove);
    m_list->RemoveItem(QPersistentModelIndex(m_list->GetIndexByUid(a)));
    EXPECT_EQ(m_list->GetItemCount(), 1U);
    EXPECT_FALSE(m_list->GetIndexByUid(a).isValid());
    EXPECT_EQ(m_list->GetIndexByUid(b).row(), 0) << "the row after the removed one moved up";
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(total.count(), 1);
    m_list->RemoveAllFiles();
    EXPECT_EQ(m_list->rowCount(), 0);
    EXPECT_EQ(total.count(), 2);  // "remove all" tells the new total too
    EXPECT_EQ(m_list->GetTotalFileSize(), SizePair(0, 0));
    // Events still on their way from the removal must not bring a row back.
    Drain();
    EXPECT_EQ(m_list->rowCount(), 0);
}

TEST_F(ListModelTest, TheTotalCountsOnlyCheckedItems)
{
    const auto a = GivenLoadedItem(Media::Mp4);
    const auto b = GivenLoadedItem(Media::Mp4);
    // Each size is a pair, and the total adds the first and the second numbers separately.
    const auto sa = Data(a, OutputSizeRole).value<SizePair>();
    const auto sb = Data(b, OutputSizeRole).value<SizePair>();
    EXPECT_EQ(m_list->GetTotalFileSize(), SizePair(sa.first + sb.first, sa.second + sb.second));
    QSignalSpy selectAll(m_list.get(), &MediaFileListModel::SelectAllFiles);
    m_list->UpdateData(m_list->GetIndexByUid(b), false, ItemSelectedRole);
    EXPECT_EQ(m_list->GetTotalFileSize(), sa);
    ASSERT_FALSE(selectAll.isEmpty());
    // Only the last report counts, since the signal may be sent more than once on the way. One
    // unchecked item is enough for false, and checking everything again gives true.
    EXPECT_FALSE(selectAll.last().at(0).toBool());
    m_list->OnSelectAllFilesRequested(true);
    EXPECT_TRUE(selectAll.last().at(0).toBool());
}

TEST_F(ListModelTest, ApplyingAudioToAllReportsWhoTookIt)
{
    const auto multi = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    const auto single = GivenLoadedItem(Media::Mp4);
    QSignalSpy report(m_list.get(), &MediaFileListModel::AppliedToAllReport);
    QSignalSpy applied(m_list.get(), &MediaFileListModel::AppliedAudioToAll);
    QSignalSpy indexes(m_list.get(), &MediaFileListModel::AudiosIndexesChanged);
    m_list->OnApplyAudioToAllRequested(multi, {1});
    ASSERT_EQ(report.count(), 1);
    // Argument 1 lists the items that took the choice, with the source itself among them, and
    // argument 2 those that did not.
    EXPECT_EQ(report[0][1].value<QVector<uint32_t>>(), QVector<uint32_t>{multi});
    EXPECT_EQ(report[0][2].value<QVector<uint32_t>>(), QVector<uint32_t>{single});
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(indexes.count(), 2);
    EXPECT_EQ(Data(multi, SelectedAudioStreamsRole).toList(), (QVariantList{1}));
    // An item that could not take the choice keeps its own track and is not left without audio.
    EXPECT_EQ(Data(single, SelectedAudioStreamsRole).toList(), (QVariantList{0}));
}

TEST_F(ListModelTest, SubtitleIndexZeroAppliesToEveryItem)
{
    const auto multi = GivenLoadedItem(Media::MultiTrackMkv, VideoPreset("mkv"));
    const auto single = GivenLoadedItem(Media::Mp4);
    m_model.GetItemByUid(single)->GetSubtitlesManager()->SetStreamChecked(0);
    QSignalSpy report(m_list.get(), &MediaFileListModel::AppliedToAllReport);
    m_list->OnApplySubtitlesToAllRequested(single);
    // Index 0 is taken by both items, although their numbers of tracks differ.
    ASSERT_EQ(report.count(), 1);
    EXPECT_EQ(report[0][1].value<QVector<uint32_t>>().size(), 2);
    // A track index is taken only by items with as many tracks as the source.
    ASSERT_TRUE(m_model.GetItemByUid(multi)->GetSubtitlesManager()->SetStreamChecked(1));
    m_list->OnApplySubtitlesToAllRequested(multi);
    // The spy still holds the first report, so the second call is found at position 1.
    EXPECT_EQ(report[1][1].value<QVector<uint32_t>>(), QVector<uint32_t>{multi});
    EXPECT_EQ(report[1][2].value<QVector<uint32_t>>(), QVector<uint32_t>{single});
}

TEST_F(ListModelTest, ABitrateAppliesToEveryItem)
{
    const auto a = GivenLoadedItem(Media::Mp4);
    const auto b = GivenLoadedItem(Media::Mkv);
    auto source = m_model.GetItemByUid(a);
    // This is a copy, so the new bitrate takes effect only after SetTrimmedPreset writes it back;
    // applying to all before that would spread the old value.
    TrimmedPreset preset = source->GetTrimmedPreset();
    preset.SetCBR(800000);
    source->SetTrimmedPreset(preset);
    m_list->OnApplyBitrateToAllRequested(a);
    EXPECT_TRUE(m_model.GetItemByUid(b)->GetTrimmedPreset().IsCustomBitrate());
    // 800000 is shown divided by 1000. The target is an MKV and the source an MP4, so the bitrate
    // carries over between formats.
    EXPECT_EQ(Data(b, OutputBitrateRole).toString(), QStringLiteral("800 Kbps"));
}

TEST_F(ListModelTest, AnItemWithoutEffectsClearsTheEffectList)
{
    const auto a = GivenLoadedItem(Media::Mp4);
    const auto b = GivenLoadedItem(Media::Mkv);
    m_model.GetItemByUid(a)->GetVideoEditStreams().front()->AddSettings(
        std::make_shared<Proc::SettingsEffectCrop>(0, 0, 80, 60), "$$GUI_EFFECT_CROP$$");
    // The list has one effect controller, reused for whichever item is shown. Groups of the
    // previous item must therefore be cleared when the next one has none.
    auto& controller = m_list->GetEffectListController();
    m_list->ShowEffectList(QPersistentModelIndex(m_list->GetIndexByUid(a)), nullptr);
    EXPECT_EQ(controller.GetGroups().size(), 1U);
    m_list->ShowEffectList(QPersistentModelIndex(m_list->GetIndexByUid(b)), nullptr);
    EXPECT_TRUE(controller.GetGroups().empty());
    QSignalSpy remove(m_list.get(), &MediaFileListModel::RemoveEffects);
    controller.RemoveEffectGroup(QStringLiteral("Crop"));
    EXPECT_EQ(remove.count(), 0);  // never the entries of the earlier item
}

TEST_F(ListModelTest, ADestroyedListHearsNoMoreEngineEvents)
{
    GivenLoadedItem(Media::Mp4);
    // The engine outlives the list here. The file added next raises events with no list to receive
    // them, and Drain makes sure they are really delivered.
    m_list.reset();
    m_model.AddItem(PathOf(Media::Mp4), VideoPreset());
    Drain();
    EXPECT_TRUE(WaitFor([&] { return m_model.GetReadyItemCount() == 2; }));
    Drain();
    // A new list starts without rows although the engine already holds two items.
    m_list = std::make_unique<MediaFileListModel>(m_model);
    EXPECT_EQ(m_list->rowCount(), 0);
}

TEST_F(ListModelTest, NoFlagsWhileTheInterfaceIsBlocked)
{
    GivenLoadedItem(Media::Mp4);
    EXPECT_TRUE(m_list->flags(m_list->index(0, 0)) & Qt::ItemIsDragEnabled);
    // The invalid index stands for the area outside the items. Qt asks for its flags when
    // something is dropped between rows or below the last one, so without the drop flag those
    // drops would be refused.
    EXPECT_TRUE(m_list->flags(QModelIndex()) & Qt::ItemIsDropEnabled);
    // Blocking must take away all flags, so that a row can be neither selected nor dragged
    // meanwhile.
    m_list->m_enabled = false;
    EXPECT_EQ(m_list->flags(m_list->index(0, 0)), Qt::NoItemFlags);
}

}  // namespace
}  // namespace Tavrin::Test
