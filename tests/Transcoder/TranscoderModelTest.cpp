/*
 * Drives the transcoder model the way a window and a batch do: files are added, loaded on worker
 * threads, reordered, copied, renamed, joined and removed, and the tests check both the model's
 * state and the events it raises. Most tests use two recorders: one is registered with the model
 * and hears events on the thread that raises them, the other sits behind the GUI adapter and hears
 * them only while the test's thread runs its event loop. So a test has to wait by processing
 * events before it looks at the second one. Tests about counts, aborts and names use a model
 * without a loading queue, whose items stay unloaded. The last group compares names given at an
 * append with a full new assignment.
 */
#include "Transcoder/TranscoderModel.h"

#include "Core/FileUtils.h"
#include "Proc/Settings/SettingsEffectCrop.h"
#include "Transcoder/DataItem.h"
#include "Transcoder/ExtraMedia.h"
#include "Transcoder/TestPresets.h"
#include "Transcoder/TranscoderModelEventGUIAdapter.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

ioPath PathOf(Media media)
{
    return ioPath::from(MediaFixture::Path(media));
}

// One recorded call. The status field means something only for a "status" event; thread and
// itemVisible are filled in by Recorder::Add, not by the callbacks.
struct Event {
    std::string name;
    std::vector<std::uint32_t> uids;
    std::uint32_t status = 0;
    QThread* thread = nullptr;
    bool itemVisible = false;  // the item could be looked up when the event arrived
};

// Records what reaches it, with the thread it arrived on.
class Recorder : public ITranscoderModelEvent {
public:
    explicit Recorder(const TranscoderModel& model) : m_model(model) {}

    void OnModelStatusChanged(std::uint32_t status) override { Add({"status", {}, status}); }
    void OnItemAdded(std::uint32_t uid) override { Add({"added", {uid}}); }
    void OnItemListAdded(const std::vector<std::uint32_t>& uids) override { Add({"listAdded", uids}); }
    void OnItemChanged(std::uint32_t uid) override { Add({"changed", {uid}}); }
    void OnItemRemoved(std::uint32_t uid) override { Add({"removed", {uid}}); }
    void OnAllTranscodingCompleted(bool success, const std::vector<ioPath>& outputs) override
    {
        // Only the number of outputs is kept: the vector is built with a size, so two paths give
        // two zero uids. Tests read its size and not its values.
        Add({success ? "completed" : "failed", std::vector<std::uint32_t>(outputs.size())});
    }
    void OnAllTranscodingAborted(const std::vector<ioPath>& outputs) override
    {
        Add({"aborted", std::vector<std::uint32_t>(outputs.size())});
    }

    // Returns a copy made under the lock, so a test can walk through the events while workers are
    // still recording new ones.
    std::vector<Event> Events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Filters one snapshot and keeps the order of arrival. Two calls in a row take two snapshots,
    // so their results can differ while items are loading.
    std::vector<Event> Named(const std::string& name) const
    {
        std::vector<Event> out;
        for (const auto& e : Events())
            if (e.name == name)
                out.push_back(e);
        return out;
    }
    // Forgets only what was recorded so far. Calls still queued in the GUI adapter are not
    // affected and turn up at the next round of the event loop, so tests let the loading finish
    // before they clear.
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

private:
    void Add(Event e)
    {
        // The model is asked before m_mutex is taken, so the recorder never calls into the model
        // while holding its own lock and the two cannot block each other. An event without uids
        // counts as not visible; for a list every single uid must be found.
        e.thread = QThread::currentThread();
        e.itemVisible = !e.uids.empty() && std::all_of(e.uids.begin(), e.uids.end(), [this](std::uint32_t uid) {
            return m_model.GetItemByUid(uid) != nullptr;
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(std::move(e));
    }

    const TranscoderModel& m_model;
    mutable std::mutex m_mutex;
    std::vector<Event> m_events;
};

// Gives each test a fresh model with a loading queue and registers both recorders before any item
// is added, so that they hear the very first event.
class TranscoderModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The queue is created for the model and then handed to it. Without the second step added
        // items would just wait, which the tests with a model of their own make use of.
        m_queue = MediaInfoExtractorQueue::Create(m_model);
        m_model.SetMediaInfoExtractionQueue(m_queue);
        m_model.RegisterEventHandler(&m_adapter);
        m_model.RegisterEventHandler(&m_direct);
    }

    void TearDown() override
    {
        // Both observers are taken off first, so that the model sends the adapter nothing new
        // while the calls already queued are being delivered.
        m_model.UnregisterEventHandler(&m_adapter);
        m_model.UnregisterEventHandler(&m_direct);
        // Nothing queued for the adapter may outlive this test.
        QCoreApplication::processEvents();
    }

    // Runs the GUI thread's event loop until the condition holds; the bound only guards against a hang.
    static bool WaitUntil(const std::function<bool()>& done, qint64 timeoutMs = 120000)
    {
        // The condition is tested before each round and once more at the end. If it holds at once,
        // no event is processed at all, and if the last round before the timeout fulfils it, that
        // still counts. The 10 is the most milliseconds one round may take, not a pause between
        // rounds.
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    // Waits until loading is over and the GUI thread has received everything.
    bool WaitForLoaded(qint64 timeoutMs = 120000)
    {
        // The model's flag can go off on a worker while the matching status event is still queued
        // for the GUI thread, so both must agree. There must be a recorded status: after
        // m_gui.Clear() this waits for a new one, and runs into the timeout if none comes. Other
        // events are not looked at, so tests that need "changed" or "added" wait for those
        // themselves.
        return WaitUntil(
            [this] {
                const auto s = m_gui.Named("status");
                return (m_model.GetStatus() & TranscoderModel::StatusLoading) == 0 && !s.empty()
                    && (s.back().status & TranscoderModel::StatusLoading) == 0;
            },
            timeoutMs);
    }

    // Returns the uids of the whole list in list order, so on a model that already has items the
    // earlier ones are included. The same file may be given more than once. The check inside is an
    // EXPECT because gtest's ASSERT macros work only in functions that return void.
    std::vector<std::uint32_t> AddLoaded(const std::vector<Media>& media)
    {
        std::vector<ioPath> paths;
        for (Media m : media)
            paths.push_back(PathOf(m));
        m_model.AddListItems(paths, Tavrin::Test::VideoPreset(), MediaFixture::Folder().toStdString());
        EXPECT_TRUE(WaitForLoaded());
        return m_model.GetItemUids();
    }

    // Members are built from top to bottom and destroyed in reverse. The recorders keep a
    // reference to the model and the adapter passes its calls on to m_gui, so each has to stand
    // below what it uses.
    TranscoderModel m_model;
    MediaInfoExtractorQueue::Ptr m_queue;
    Recorder m_gui{m_model};
    Recorder m_direct{m_model};
    TranscoderModelEventGUIAdapter m_adapter{m_gui};
};

struct Expected {
    DataItemStatus status;
    Proc::TranscodingErrors code;
};

TEST_F(TranscoderModelTest, ListLoadsOnWorkersAndEveryItemEndsInItsStatus)
{
    // Rows are in list order and are matched to the uids by index. Readable and unreadable files
    // alternate, so a load that fails must not disturb the items after it.
    const std::vector<std::pair<Media, Expected>> rows = {
        {Media::Mp4, {DataItemStatusReady, Proc::NO_TRANSCODING_ERROR}},
        {Media::ZeroByte, {DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT}},
        {Media::Mkv, {DataItemStatusReady, Proc::NO_TRANSCODING_ERROR}},
        {Media::TextAsMp4, {DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT}},
        {Media::TruncatedMp4, {DataItemStatusDamaged, Proc::STREAM_INFO_NOT_FOUND}},
        {Media::Png, {DataItemStatusReady, Proc::NO_TRANSCODING_ERROR}},
        {Media::Wav, {DataItemStatusReady, Proc::NO_TRANSCODING_ERROR}},
    };
    std::vector<ioPath> paths;
    for (const auto& r : rows)
        paths.push_back(PathOf(r.first));
    // The path that does not exist goes last: rows[i] still belongs to uids[i], and the extra item
    // is found as uids.back().
    paths.push_back(ioPath::from(MediaFixture::Folder() + "/missing.mkv"));

    m_model.AddListItems(paths, Tavrin::Test::VideoPreset(), MediaFixture::Folder().toStdString());
    EXPECT_TRUE(m_model.GetStatus() & TranscoderModel::StatusLoading) << "adding must not wait for loading";
    ASSERT_TRUE(WaitForLoaded());

    const auto uids = m_model.GetItemUids();
    ASSERT_EQ(uids.size(), paths.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto item = m_model.GetItemByUid(uids[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetStatus(), rows[i].second.status) << paths[i];
        EXPECT_EQ(item->GetProcessingError().GetErrorCode(), rows[i].second.code) << paths[i];
    }
    const auto missing = m_model.GetItemByUid(uids.back());
    EXPECT_EQ(missing->GetStatus(), DataItemStatusCannotOpen);
    EXPECT_EQ(missing->GetProcessingError().GetErrorCode(), Proc::CANT_OPEN_FILE);
    // Four of the eight paths can be read: mp4, mkv, png and wav. The empty file, the text file,
    // the truncated mp4 and the missing one have failed, but a failed load is finished too, so no
    // item is left as not ready.
    EXPECT_EQ(m_model.GetReadyItemCount(), 4u);
    EXPECT_EQ(m_model.GetValidItems(false).size(), 4u);
    EXPECT_TRUE(m_model.GetNotReadyItems().empty());

    // What the GUI saw: the list first, then one change per item, all on its own thread.
    ASSERT_TRUE(WaitUntil([&] { return m_gui.Named("changed").size() == uids.size(); }));
    const auto events = m_gui.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().name, "listAdded");
    EXPECT_EQ(events.front().uids, uids);
    EXPECT_TRUE(events.front().itemVisible);
    for (const auto& e : events)
        EXPECT_EQ(e.thread, QThread::currentThread()) << e.name;
    // Workers finish in no fixed order, so the uids are sorted before they are compared. This
    // relies on a freshly added list having rising uids, since the right-hand side is in list
    // order.
    std::vector<std::uint32_t> changed;
    for (const auto& e : m_gui.Named("changed"))
        changed.push_back(e.uids.front());
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, uids);
    const auto statuses = m_gui.Named("status");
    // Only the first and the last status are fixed, and how many come between them is left open.
    // The first one already carries the loading flag, so an observer does not see the new list as
    // idle before its files are read.
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front().status, TranscoderModel::StatusHasItems | TranscoderModel::StatusLoading);
    EXPECT_EQ(statuses.back().status, TranscoderModel::StatusHasItems | TranscoderModel::StatusHasReadyItems);

    // The model itself reported the loads from its workers.
    const auto direct = m_direct.Named("changed");
    // Needed before the next check, because all_of is true for an empty list and would pass
    // without a single event.
    ASSERT_FALSE(direct.empty());
    EXPECT_TRUE(std::all_of(direct.begin(), direct.end(), [](const Event& e) { return e.thread != QThread::currentThread(); }));
}

// A single path is announced as "added" with its one uid, not as "listAdded", and that event
// arrives before the "changed" that follows the load.
TEST_F(TranscoderModelTest, SingleItemIsAnnouncedAnalysingThenChanged)
{
    m_model.AddItem(PathOf(Media::Mp3), Tavrin::Test::VideoPreset());
    const auto uid = m_model.GetFirstItemUid();
    ASSERT_NE(uid, 0u);
    ASSERT_TRUE(WaitForLoaded());
    ASSERT_TRUE(WaitUntil([&] { return !m_gui.Named("changed").empty(); }));
    const auto events = m_gui.Events();
    EXPECT_EQ(events.front().name, "added");
    EXPECT_EQ(events.front().uids, std::vector<std::uint32_t>{uid});
    EXPECT_EQ(m_gui.Named("changed").front().uids.front(), uid);
    EXPECT_EQ(m_model.GetItemByUid(uid)->GetStatus(), DataItemStatusReady);
}

TEST_F(TranscoderModelTest, ReorderRemoveAndDuplicate)
{
    const auto uids = AddLoaded({Media::Mp4, Media::Mkv, Media::Avi});
    ASSERT_EQ(uids.size(), 3u);
    const std::uint32_t a = uids[0], b = uids[1], c = uids[2];

    // The call names only some of the items, and 4242 is no item at all. Known uids move to the
    // front in the given order, the unknown one is skipped and the items not named follow: a, b, c
    // becomes c, a, b.
    m_model.ReorderItems({c, a, 4242});
    EXPECT_EQ(m_model.GetItemUids(), (std::vector<std::uint32_t>{c, a, b}));
    EXPECT_EQ(m_model.GetItemByIndex(0)->GetUid(), c);
    // With three items index 3 is the first one past the end, and the answer is a null pointer.
    EXPECT_EQ(m_model.GetItemByIndex(3), nullptr);

    m_gui.Clear();
    m_model.RemoveItem(a);
    m_model.RemoveItem(a);  // a second time does nothing
    EXPECT_EQ(m_model.GetItemByUid(a), nullptr);
    EXPECT_EQ(m_model.GetItemUids(), (std::vector<std::uint32_t>{c, b}));
    ASSERT_TRUE(WaitUntil([&] { return !m_gui.Named("removed").empty(); }));
    EXPECT_EQ(m_gui.Named("removed").size(), 1u);
    // When the GUI thread hears of a removal the item is already out of the model, so an observer
    // can use the uid but can no longer look the item up.
    EXPECT_FALSE(m_gui.Named("removed").front().itemVisible);

    m_gui.Clear();
    // The item a was removed above, so only c is copied: two items become three, and the copy
    // stands at the end of the list.
    m_model.DuplicateItems({c, a});
    const auto after = m_model.GetItemUids();
    ASSERT_EQ(after.size(), 3u);
    const std::uint32_t copy = after.back();
    EXPECT_NE(copy, c);
    const auto original = m_model.GetItemByUid(c);
    const auto duplicate = m_model.GetItemByUid(copy);
    EXPECT_EQ(duplicate->GetSourcePath(), original->GetSourcePath());
    EXPECT_EQ(duplicate->GetStatus(), DataItemStatusReady);
    // The two differ in uid and output path and still compare equal, so the comparison of items
    // leaves both of these out.
    EXPECT_TRUE(*duplicate == *original);
    EXPECT_NE(duplicate->GetOutputPath(), original->GetOutputPath()) << "two items never write one file";
    ASSERT_TRUE(WaitUntil([&] { return !m_gui.Named("added").empty(); }));
    EXPECT_EQ(m_gui.Named("added").front().uids, std::vector<std::uint32_t>{copy});

    m_gui.Clear();
    m_model.RemoveAllItems();
    EXPECT_EQ(m_model.GetItemCount(), 0u);
    EXPECT_EQ(m_model.GetStatus(), 0u);
    // Removing everything raises one "removed" for each of the three items; there is no single
    // event for the whole list.
    ASSERT_TRUE(WaitUntil([&] { return m_gui.Named("removed").size() == 3; }));
}

TEST_F(TranscoderModelTest, AdapterDropsCallsStillQueuedWhenItGoes)
{
    Recorder target(m_model);
    {
        TranscoderModelEventGUIAdapter adapter(target);
        // The calls come from another thread and are therefore queued for this one, which runs no
        // event loop before the adapter is destroyed at the end of the block. The processing below
        // would deliver them if the adapter did not take them back.
        std::thread([&] {
            adapter.OnItemAdded(7);
            adapter.OnItemListAdded({8, 9});
            adapter.OnAllTranscodingCompleted(true, {ioPath("/tmp/x.mp4")});
        }).join();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(target.Events().empty());
}

TEST_F(TranscoderModelTest, AdapterKeepsTheOrderAndTheArgumentsOfABurst)
{
    Recorder target(m_model);
    TranscoderModelEventGUIAdapter adapter(target);
    // The join blocks the GUI thread until all calls are made, so this would hang if the adapter
    // waited for each call to be delivered.
    std::thread([&] {
        for (std::uint32_t uid = 1; uid <= 200; ++uid)
            adapter.OnItemAdded(uid);
        adapter.OnAllTranscodingAborted({ioPath("/tmp/a.mp4"), ioPath("/tmp/b.mp4")});
    }).join();
    // 200 single adds and one abort make 201 events. The adapter must not merge or reorder them,
    // so the event at index uid - 1 belongs to that uid and the abort is the last one.
    ASSERT_TRUE(WaitUntil([&] { return target.Events().size() == 201; }));
    const auto events = target.Events();
    for (std::uint32_t uid = 1; uid <= 200; ++uid) {
        EXPECT_EQ(events[uid - 1].uids, std::vector<std::uint32_t>{uid});
        EXPECT_EQ(events[uid - 1].thread, QThread::currentThread());
    }
    EXPECT_EQ(events.back().name, "aborted");
    EXPECT_EQ(events.back().uids.size(), 2u);
}

TEST_F(TranscoderModelTest, ChangeNotificationNamesKnownItemsOnly)
{
    const auto uids = AddLoaded({Media::Mp4});
    m_direct.Clear();
    // Neither 0 nor a number that was never given out names an item, so both calls do nothing. The
    // joined item further down is not in the list either, but the model knows its uid and reports
    // it. The direct recorder hears all this before the call returns, so no waiting is needed.
    m_model.NotifyItemChanged(0);
    m_model.NotifyItemChanged(987654);
    EXPECT_TRUE(m_direct.Named("changed").empty());
    m_model.NotifyItemChanged(uids.front());
    m_model.NotifyItemChanged(m_model.GetJoinedItemUid());
    const auto changed = m_direct.Named("changed");
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].uids.front(), uids.front());
    EXPECT_EQ(changed[0].thread, QThread::currentThread()) << "raised on the notifying thread";
}

TEST_F(TranscoderModelTest, JoinModeHasItsOwnItemAndAddsUpDurations)
{
    const auto uids = AddLoaded({Media::Mp4, Media::Mkv, Media::ZeroByte});
    EXPECT_TRUE(m_model.IsJoinModePossible());
    const std::uint32_t joined = m_model.GetJoinedItemUid();
    EXPECT_NE(joined, 0u);
    // The joined item has a uid of its own and can be looked up by it, but it does not show up
    // among the uids of the list.
    EXPECT_EQ(std::count(uids.begin(), uids.end(), joined), 0);
    ASSERT_NE(m_model.GetItemByUid(joined), nullptr);

    m_model.SetJoinModeEnabled(true);
    EXPECT_TRUE(m_model.IsJoinModeEnabled());
    // Only the two readable clips are added up, as the empty file is not ticked. Their sum has to
    // lie between 1.7 and 2.3 million.
    const std::int64_t expected = m_model.GetItemByUid(uids[0])->GetDestinationDuration(true)
        + m_model.GetItemByUid(uids[1])->GetDestinationDuration(true);
    EXPECT_EQ(m_model.GetJoinedDuration(), expected);
    EXPECT_NEAR(static_cast<double>(expected), 2e6, 0.3e6);

    // Despite its name, GetSelectedItemIndices returns the uids of the ticked items and not their
    // positions.
    m_model.GetItemByUid(uids[1])->SetChecked(false);
    // The empty file could not be read: loading unticked it.
    EXPECT_EQ(m_model.GetSelectedItemIndices(), (std::vector<std::uint32_t>{uids[0]}));
    m_model.GetItemByUid(uids[2])->SetChecked(true);
    EXPECT_EQ(m_model.GetSelectedItemIndices(), (std::vector<std::uint32_t>{uids[0], uids[2]}));
    // The empty file is ticked by hand now and counts as selected, but it adds nothing to the
    // joined duration: the sum is that of the first item alone.
    EXPECT_EQ(m_model.GetJoinedDuration(), m_model.GetItemByUid(uids[0])->GetDestinationDuration(true));
    EXPECT_FALSE(m_model.AreAllInputFormatsEqual()) << "mp4 and mkv differ";
    m_model.SetJoinModeEnabled(false);
    EXPECT_FALSE(m_model.IsJoinModeEnabled());
}

// The counts the list header and the loading overlay show are kept as the items' flags
// change, by whoever changes them, and follow the items in and out of the list.
TEST(TranscoderModelCounts, FollowEachListedItemsTicksAndLoading)
{
    TranscoderModel model;  // no queue: nothing loads by itself
    // Gives total, ticked and not ready, in this order. Every use also checks that the two ways of
    // asking for the ticked count agree.
    const auto counts = [&] {
        const auto c = model.GetItemCounts();
        EXPECT_EQ(c.checked, model.GetCheckedItemsCount());
        return std::vector<std::size_t>{c.total, c.checked, model.GetNotReadyItemCount()};
    };
    using Counts = std::vector<std::size_t>;
    model.AddListItems({PathOf(Media::Mp4), PathOf(Media::Mkv), PathOf(Media::Mp3)}, Tavrin::Test::VideoPreset(), "");
    const auto uids = model.GetItemUids();
    ASSERT_EQ(uids.size(), 3u);
    EXPECT_EQ(counts(), (Counts{3, 3, 3}));

    const auto first = model.GetItemByUid(uids[0]), second = model.GetItemByUid(uids[1]);
    // The second call changes nothing and must not be counted again; going from ready to
    // converting likewise leaves the item counted as loaded. So one tick and one unloaded item go
    // away: 3, 3, 3 becomes 3, 2, 2.
    first->SetChecked(false);
    first->SetChecked(false);
    second->SetStatus(DataItemStatusReady);
    second->SetStatus(DataItemStatusConverting);
    EXPECT_EQ(counts(), (Counts{3, 2, 2}));
    // The count goes both ways: an item that is put back to analysing is not ready again, which
    // makes it 3 of 3.
    second->SetStatus(DataItemStatusAnalyzing);
    EXPECT_EQ(counts(), (Counts{3, 2, 3}));
    // The joined item is no row.
    model.GetItemByUid(model.GetJoinedItemUid())->SetChecked(false);
    EXPECT_EQ(counts(), (Counts{3, 2, 3}));

    // The third item was ticked and not loaded, so its removal lowers all three counts by one.
    model.RemoveItem(uids[2]);
    EXPECT_EQ(counts(), (Counts{2, 1, 2}));
    // A copy counts as it is: unticked like its original.
    model.DuplicateItems({uids[0]});
    // The original is unticked and not loaded. Its copy therefore raises the total and the not
    // ready count, while the ticked count stays at 1.
    EXPECT_EQ(counts(), (Counts{3, 1, 3}));

    model.RemoveAllItems();
    EXPECT_EQ(counts(), (Counts{0, 0, 0}));
    // Items that left the list count no more, and count again once back.
    first->SetChecked(true);
    // The test's own pointers keep both items alive after the removal. Their flags still change,
    // but the model must no longer follow them.
    second->SetStatus(DataItemStatusReady);
    EXPECT_EQ(counts(), (Counts{0, 0, 0}));
    // This puts the same object back into the list rather than a clone, with the flags it has by
    // now: ticked again and still not loaded. That is why the status set through the old pointer
    // two lines down shows in the counts.
    model.AddItemCopy(first);
    EXPECT_EQ(counts(), (Counts{1, 1, 1}));
    first->SetStatus(DataItemStatusReady);
    EXPECT_EQ(counts(), (Counts{1, 1, 0}));
}

// A copy is a new row: it does not carry the original's result, error or custom name.
TEST_F(TranscoderModelTest, ADuplicateStartsFreshWithItsOwnName)
{
    const auto uids = AddLoaded({Media::Mp4});
    const auto original = m_model.GetItemByUid(uids.front());
    // Gives the original a custom name, a finished state and full progress, none of which may
    // appear in the copy.
    m_model.UpdateDestFilePathForItem(original->GetUid(), ioPath("holiday"));
    original->SetStatus(DataItemStatusFinished);
    original->SetProgress(100);
    m_model.DuplicateItems(uids);
    const auto after = m_model.GetItemUids();
    ASSERT_EQ(after.size(), 2u);
    const auto copy = m_model.GetItemByUid(after.back());
    // The copy is ready without any wait, so it does not have to go through loading a second time.
    EXPECT_EQ(copy->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(copy->GetProgress(), 0);
    EXPECT_EQ(copy->GetProcessingError().GetErrorCode(), 0);
    EXPECT_FALSE(copy->IsOutputPathCustom());
    EXPECT_NE(copy->GetOutputPath(), original->GetOutputPath());
    // An rfind that starts at position 0 and returns 0 means "begins with". The copy's name has to
    // start with the source's name, not with "holiday", and may carry a suffix that keeps it apart
    // from other outputs.
    EXPECT_EQ(copy->GetOutputPath().stem().utf8string().rfind(original->GetSourcePath().stem().utf8string(), 0), 0u)
        << copy->GetOutputPath().utf8string();
    EXPECT_EQ(original->GetStatus(), DataItemStatusFinished);

    // A failed original's copy has no error either.
    original->SetStatus(DataItemStatusConversionError);
    original->SetProcessingError(Proc::ProcessingError(Proc::CAN_NOT_CREATE_OUTPUT_FILE, "disk"));
    m_model.DuplicateItems(uids);
    const auto second = m_model.GetItemByUid(m_model.GetItemUids().back());
    EXPECT_EQ(second->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(second->GetProcessingError().GetErrorCode(), 0);
}

// A file that cannot be read is unticked once loading says so: the counts show what will convert.
TEST_F(TranscoderModelTest, AnUnreadableFileIsUntickedAndNotCounted)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath("not-a-video.mp4");
    {
        // The inner block closes the file, so its text is on disk before the model is given the
        // path.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no video at all");
    }
    const auto good = AddLoaded({Media::Mp4});
    m_model.AddItem(ioPath::from(bad), Tavrin::Test::VideoPreset());
    // Asks the model directly instead of the recorder, because the checks below read nothing but
    // the model. The item count is part of the condition so that the finished load of the first
    // file cannot be taken for this one.
    ASSERT_TRUE(WaitUntil([&] { return m_model.GetItemCount() == 2 && !(m_model.GetStatus() & TranscoderModel::StatusLoading); }));
    const auto item = m_model.GetItemByIndex(1);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->IsValidForTranscoding());
    EXPECT_FALSE(item->IsChecked());
    // Two items are listed, and only the readable one is still ticked.
    EXPECT_EQ(m_model.GetCheckedItemsCount(), 1u);
}

TEST_F(TranscoderModelTest, CopiesOfOneSourceHaveEqualInputFormats)
{
    const auto uids = AddLoaded({Media::Mp4});
    m_model.DuplicateItems(uids);
    EXPECT_TRUE(m_model.AreAllInputFormatsEqual());
}

TEST_F(TranscoderModelTest, AnAddedCopyKeepsItsOwnFileNameAndIsToldOnce)
{
    const auto uids = AddLoaded({Media::Mp4});
    const auto original = m_model.GetItemByUid(uids.front());
    // The clone gets its output path before it is added. AddItemCopy has to leave that path alone,
    // whereas DuplicateItems picks a fresh name for each copy.
    auto copy = original->Clone(false);
    const ioPath name("fragment_01.mp4");
    copy->SetOutputPath(original->GetOutputPath().parent_path() / name);
    m_gui.Clear();
    m_model.AddItemCopy(copy);
    m_model.AddItemCopy(copy);  // already listed: ignored
    const auto after = m_model.GetItemUids();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after.back(), copy->GetUid());
    EXPECT_EQ(m_model.GetItemByUid(copy->GetUid())->GetOutputPath().filename(), name);
    EXPECT_EQ(original->GetOutputPath().parent_path(), copy->GetOutputPath().parent_path());
    ASSERT_TRUE(WaitUntil([&] { return !m_gui.Named("added").empty(); }));
    EXPECT_EQ(m_gui.Named("added").size(), 1u);
}

TEST_F(TranscoderModelTest, StatusFlagsFollowTheBatch)
{
    AddLoaded({Media::Mp4});
    using M = TranscoderModel;
    EXPECT_EQ(m_model.GetStatus(), M::StatusHasItems | M::StatusHasReadyItems);
    m_direct.Clear();
    // The first argument switches converting on. The second one, when true, takes the pausable
    // flag away again while converting stays set. Each of the three calls raises one status event.
    m_model.SetTranscoding(true, false);
    EXPECT_EQ(m_model.GetStatus(), M::StatusHasItems | M::StatusHasReadyItems | M::StatusConverting | M::StatusPausable);
    m_model.SetTranscoding(true, true);
    EXPECT_EQ(m_model.GetStatus() & (M::StatusConverting | M::StatusPausable), M::StatusConverting);
    m_model.SetTranscoding(false, false);
    EXPECT_EQ(m_model.GetStatus() & (M::StatusConverting | M::StatusPausable), 0u);
    const auto statuses = m_direct.Named("status");
    ASSERT_EQ(statuses.size(), 3u);
    // The mask 24 covers two bits, 8 for converting and 16 for pausable. Both are set after the
    // first call, only 8 after the second and neither after the third.
    EXPECT_EQ(statuses[0].status & 24u, 24u);
    EXPECT_EQ(statuses[1].status & 24u, 8u);
    EXPECT_EQ(statuses[2].status & 24u, 0u);

    // A finished item can be converted again; one being converted cannot.
    const auto item = m_model.GetItemByIndex(0);
    item->SetStatus(DataItemStatusFinished);
    EXPECT_EQ(m_model.GetReadyItemCount(), 1u);
    item->SetStatus(DataItemStatusConverting);
    // The count and the flag go together: once the only item is being converted, no item is ready
    // and StatusHasReadyItems goes off.
    EXPECT_EQ(m_model.GetReadyItemCount(), 0u);
    EXPECT_EQ(m_model.GetStatus() & M::StatusHasReadyItems, 0u);
    item->SetStatus(DataItemStatusReady);

    m_model.OnAllTranscodingCompleted(true, {ioPath("/tmp/a.mp4"), ioPath("/tmp/b.mp4")});
    m_model.OnAllTranscodingAborted({ioPath("/tmp/a.mp4")});
    // The abort was raised after the completion and the adapter keeps the order, so once "aborted"
    // has arrived "completed" must be there as well.
    ASSERT_TRUE(WaitUntil([&] { return !m_gui.Named("aborted").empty(); }));
    ASSERT_EQ(m_gui.Named("completed").size(), 1u);
    EXPECT_EQ(m_gui.Named("completed").front().uids.size(), 2u);
}

TEST_F(TranscoderModelTest, OutputPathsFollowTheDestinationRulesAndNeverCollide)
{
    // One file is listed twice, so both items ask for the same name and the second has to give
    // way.
    const auto uids = AddLoaded({Media::Mp4, Media::Mp4});
    const auto first = m_model.GetItemByUid(uids[0]);
    const auto second = m_model.GetItemByUid(uids[1]);
    const QString sourceFolder = QFileInfo(MediaFixture::Path(Media::Mp4)).path();
    // Next to the source, but never the source itself.
    EXPECT_EQ(first->GetOutputPath().parent_path(), ioPath::from(sourceFolder));
    EXPECT_NE(first->GetOutputPath(), first->GetSourcePath());
    EXPECT_NE(first->GetOutputPath(), second->GetOutputPath());

    m_model.SetDestinationTheSameAsSource(false);
    m_model.SetDestinationDirectoryPath(ioPath("/srv/out"), false);
    // The new folder applies at once to items already in the list. The first keeps the plain name
    // of its source, clip, and the second gets the next free one, clip_1.
    EXPECT_EQ(first->GetOutputPath(), ioPath("/srv/out/clip.mp4"));
    EXPECT_EQ(second->GetOutputPath(), ioPath("/srv/out/clip_1.mp4"));

    // A new preset renames the listed items in place: the folder and the stem stay, and the
    // extension follows the container, so clip.mp4 becomes clip.mkv.
    m_model.UpdateGeneralPreset(Tavrin::Test::VideoPreset("mkv"));
    EXPECT_EQ(first->GetOutputPath(), ioPath("/srv/out/clip.mkv"));
    EXPECT_EQ(first->GetOutputContainerId(), "mkv");

    // A bare name gets the current folder and the extension of the container, so "holiday" becomes
    // /srv/out/holiday.mkv. A full path, as given further down, is taken as it is, folder
    // included.
    m_model.UpdateDestFilePathForItem(uids[1], ioPath("holiday"));
    EXPECT_EQ(second->GetOutputPath(), ioPath("/srv/out/holiday.mkv"));
    m_model.SetDestinationDirectoryPath(ioPath("/srv/other"), false);
    EXPECT_EQ(first->GetOutputPath(), ioPath("/srv/other/clip.mkv"));
    EXPECT_EQ(second->GetOutputPath(), ioPath("/srv/out/holiday.mkv")) << "a name the user gave stays";
    m_model.UpdateDestFilePathForItem(uids[1], ioPath("/data/whole.mkv"));
    EXPECT_EQ(second->GetOutputPath(), ioPath("/data/whole.mkv"));
}

// What a removal of all hands over is freed a piece per call, and the list's names and
// indexes went with it: the same files added again get the names they had, not "_1" ones.
TEST_F(TranscoderModelTest, WhatARemovalOfAllHandsOverIsFreedPieceByPieceAndHoldsNoName)
{
    m_model.SetDestinationTheSameAsSource(false);
    m_model.SetDestinationDirectoryPath(ioPath("/srv/out"), false);
    // One file is listed twice, so one of the names carries a suffix. If the removed items still
    // held their names, adding the files again would lead to higher numbers.
    const auto uids = AddLoaded({Media::Mp4, Media::Mp4, Media::Mkv});
    std::vector<ioPath> names;
    // Weak pointers show when an item is really destroyed without keeping it alive themselves.
    std::vector<std::weak_ptr<DataItem>> items;
    for (const auto uid : uids) {
        names.push_back(m_model.GetItemByUid(uid)->GetOutputPath());
        items.push_back(m_model.GetItemByUid(uid));
    }

    // Takes the items out of the model but does not destroy them: they now belong to the returned
    // object, and the caller decides when they are freed.
    auto removed = m_model.TakeAllItems();
    EXPECT_EQ(m_model.GetItemCount(), 0u);
    ASSERT_TRUE(WaitUntil([&] { return m_gui.Named("removed").size() == uids.size(); }));
    const auto again = AddLoaded({Media::Mp4, Media::Mp4, Media::Mkv});
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(m_model.GetItemByUid(again[i])->GetOutputPath(), names[i]) << i;
    EXPECT_TRUE(std::none_of(items.begin(), items.end(), [](const auto& i) { return i.expired(); }))
        << "the removed items live until they are freed";

    // The callback tells ReleaseSome whether there is time left; here it always says no, so each
    // call frees as little as it can. The result is true once nothing is left, and calls starts at
    // 1 to count that last call too.
    int calls = 1;
    while (!removed->ReleaseSome([] { return false; }))
        ++calls;
    EXPECT_GT(calls, 3) << "one piece per call when no time is left";
    EXPECT_TRUE(std::all_of(items.begin(), items.end(), [](const auto& i) { return i.expired(); }));
    // Calling it again when all is freed does no harm and says "done" once more. The new items in
    // the list are not touched by any of this.
    EXPECT_TRUE(removed->ReleaseSome([] { return false; }));
    EXPECT_EQ(m_model.GetItemCount(), again.size());
}

TEST_F(TranscoderModelTest, AbortedLoadsLeaveItemsAnalysingAndClearTheLoadingFlag)
{
    // The fixture's model already has a queue, so this test needs one of its own. Its recorder is
    // registered directly and hears events at once, without an event loop.
    TranscoderModel model;  // no queue yet: the items wait
    Recorder recorder(model);
    model.RegisterEventHandler(&recorder);
    model.AddListItems({PathOf(Media::Mp4), PathOf(Media::Mkv)}, Tavrin::Test::VideoPreset(), "");
    EXPECT_EQ(model.GetStatus(), TranscoderModel::StatusHasItems | TranscoderModel::StatusLoading);
    model.AbortPendingActions();
    EXPECT_EQ(model.GetStatus(), TranscoderModel::StatusHasItems);
    EXPECT_EQ(model.GetNotReadyItems().size(), 2u);
    EXPECT_EQ(recorder.Named("status").back().status, TranscoderModel::StatusHasItems);
    // A queue set afterwards loads nothing that was aborted.
    auto queue = MediaInfoExtractorQueue::Create(model);
    model.SetMediaInfoExtractionQueue(queue);
    // An item added now loads; once the queue has nothing left, whatever it was given has run.
    model.AddListItems({PathOf(Media::Wav)}, Tavrin::Test::VideoPreset(), "");
    EXPECT_TRUE(WaitUntil([&] { return !(model.GetStatus() & TranscoderModel::StatusLoading) && !queue->IsBusy(); }));
    // Of the three items only the wav file was loaded. The two whose loads were aborted still
    // wait, although there is a queue now.
    EXPECT_EQ(model.GetNotReadyItems().size(), 2u);
    EXPECT_EQ(model.GetItemCount(), 3u);
    // The recorder is destroyed before the model, because it was declared after it, so the model
    // must let go of it here.
    model.UnregisterEventHandler(&recorder);
}

TEST_F(TranscoderModelTest, DvdFolderBecomesOneItemOfItsMainTitle)
{
    const QString videoTs = Tavrin::Test::DvdFolder();
    ASSERT_FALSE(videoTs.isEmpty());
    std::vector<std::pair<ioPath, Proc::TranscodingErrors>> failures;
    auto onFailure = [&](const ioPath& p, Proc::TranscodingErrors e) { failures.emplace_back(p, e); };

    // The fixture's folder exists but is no disc. The failure is reported through the callback
    // before AddDVD returns, and no item is added.
    m_model.AddDVD(ioPath::from(MediaFixture::Folder()), Tavrin::Test::VideoPreset(), onFailure);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].second, Proc::CANT_OPEN_FILE);
    EXPECT_EQ(m_model.GetItemCount(), 0u);

    // Here the folder that contains videoTs is passed, not videoTs itself. The failure count stays
    // at 1, left over from the first call.
    m_model.AddDVD(ioPath::from(QFileInfo(videoTs).path()), Tavrin::Test::VideoPreset(), onFailure);
    EXPECT_EQ(failures.size(), 1u);
    ASSERT_TRUE(WaitForLoaded());
    ASSERT_EQ(m_model.GetItemCount(), 1u);
    const auto item = m_model.GetItemByIndex(0);
    EXPECT_TRUE(item->IsDVD());
    EXPECT_EQ(item->GetTitle(), "Holiday Disc");
    EXPECT_EQ(item->GetStatus(), DataItemStatusReady);
    EXPECT_NEAR(static_cast<double>(item->GetSourceDuration()), 1.2e6, 0.2e6);
    // The output goes beside the disc folder, named after the disc.
    EXPECT_EQ(item->GetOutputPath(), ioPath::from(MediaFixture::Folder() + "/Holiday Disc.mp4"));
}

TEST_F(TranscoderModelTest, EffectAppliedToAllReachesEveryOtherItemAsACopy)
{
    const auto uids = AddLoaded({Media::Mp4, Media::Mkv, Media::Mp3});
    const auto source = m_model.GetItemByUid(uids[0]);
    const std::string tag = "$$GUI_EFFECT_CROP$$";
    auto crop = std::make_shared<Proc::SettingsEffectCrop>(4, 4, 100, 80);
    // A setting is found by its class and its tag together, so the same pair is used to store the
    // crop, to apply it to the others and to look it up again.
    source->GetVideoEditStreams().at(0)->AddSettings(crop, tag);
    m_direct.Clear();
    m_model.ApplyEffectToAllItems(uids[0], {{Proc::SettingsEffectCrop::CLASS_ID, tag}});
    const auto target = m_model.GetItemByUid(uids[1])->GetVideoEditStreams().at(0)->GetSettings(Proc::SettingsEffectCrop::CLASS_ID, tag);
    ASSERT_NE(target, nullptr);
    // The other item holds an object of its own with equal values, so a later change to the
    // source's crop cannot reach it. The mp3 has no video stream to put a crop on and is passed
    // over.
    EXPECT_NE(target, crop);
    EXPECT_TRUE(target->IsEqualTo(*crop));
    EXPECT_TRUE(m_model.GetItemByUid(uids[2])->GetVideoEditStreams().empty());
    EXPECT_EQ(m_direct.Named("changed").size(), 2u);
}

// An observer registered directly (as the capability manager is) calls back into the
// model from the worker that reports, while other workers report too.
class CallingBackObserver : public Recorder {
public:
    // The base class keeps a private const reference to the model. This class needs to change the
    // model, so it has a second, non-const one under the same name.
    explicit CallingBackObserver(TranscoderModel& model) : Recorder(model), m_model(model) {}
    void OnItemChanged(std::uint32_t uid) override
    {
        Recorder::OnItemChanged(uid);
        // Only the first change of each uid leads to a call back. If setting the feature raises
        // "changed" itself, the nested call ends here instead of going on forever. The lock is
        // released before the model is called, since such a nested call takes it again on the same
        // thread.
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            first = m_seen.insert(uid).second;
        }
        if (first)
            m_model.SetTranscodingFeaturesCapabilitiesForItem(uid, TranscodingFeatureNvidia, true);
    }
    // Reads the status and the list right inside the notification; this would hang if the model
    // held a plain mutex of its own while reporting.
    void OnModelStatusChanged(std::uint32_t status) override
    {
        Recorder::OnModelStatusChanged(status);
        (void)m_model.GetStatus();
        (void)m_model.GetNotReadyItems();
    }

private:
    TranscoderModel& m_model;
    std::mutex m_mutex;
    std::set<std::uint32_t> m_seen;
};

TEST_F(TranscoderModelTest, ObserversMayCallBackFromWorkerThreads)
{
    CallingBackObserver observer(m_model);
    m_model.RegisterEventHandler(&observer);
    // Sixteen short loads of the same file make it likely that several workers report at the same
    // time.
    m_model.AddListItems(std::vector<ioPath>(16, PathOf(Media::Mp3)), Tavrin::Test::VideoPreset(), "");
    EXPECT_TRUE(WaitForLoaded());
    // The observer is a local object and goes before the fixture's model does, so it has to be
    // unregistered first.
    m_model.UnregisterEventHandler(&observer);
    for (const auto& item : m_model.GetCheckedItems())
        EXPECT_EQ(item->GetTranscodingFeatures(), TranscodingFeatureNvidia);
    // The last status that was reported equals the current one, so no worker delivered an older
    // status after a newer one.
    EXPECT_EQ(observer.Named("status").back().status, m_model.GetStatus());
}

TEST_F(TranscoderModelTest, ItemsAreSafeToReadWhileTheyLoad)
{
    std::vector<ioPath> paths(24, PathOf(Media::MultiTrackMkv));
    m_model.AddListItems(paths, Tavrin::Test::VideoPreset(), "");
    std::atomic<bool> stop{false};
    // Reads again and again, as the window does, but leaves the cores to the loading
    // threads in between: they run below normal priority, and a reader that never paused
    // starved them on a loaded machine.
    std::thread reader([&] {
        while (!stop.load()) {
            for (const auto& item : m_model.GetCheckedItems()) {
                (void)item->GetAudioStreamsInfo();
                (void)item->GetPreviewFrame();
                (void)item->GetTitle();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    // What is checked is safety, not speed: the loading threads run below normal priority
    // and get little time on a machine that is busy otherwise (a sanitizer run beside a build),
    // so the wait is only a guard against a hang.
    EXPECT_TRUE(WaitForLoaded(600000));
    // Reached even if the wait failed, because that is an EXPECT: the reader has to be stopped and
    // joined in any case, since destroying a std::thread that can still be joined ends the
    // program.
    stop.store(true);
    reader.join();
    EXPECT_EQ(m_model.GetReadyItemCount(), paths.size());
}

// Output names given at an append against those of assigning every name again. The
// files exist (names are checked against the disk) but are never loaded.
enum class Between { Nothing, CustomName, CustomNameOnItsSource, Reorder, PathChangedElsewhere, ThirdAdd };

// One case for AppendNaming: the first sources are added, the step named by between is carried
// out, and the second sources are appended. In sources and expected outputs a file may be listed
// more than once.
struct NamingRow {
    const char* name;
    bool sameAsSource;
    std::vector<std::string> first, second;  // sources, relative to the fixture's folder
    Between between;
    std::vector<std::string> expected;  // every item's output after the second add, list order; none: not checked
};

void PrintTo(const NamingRow& row, std::ostream* os)
{
    *os << row.name;
}

class AppendNaming : public testing::TestWithParam<NamingRow> {
protected:
    // All rows share one folder tree, made once. They can, because no item is loaded or converted
    // and so no row changes a file.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        const std::filesystem::path root = s_dir->path().toStdString();
        for (const char* folder : {"a", "b", "c", "s", "out"})
            std::filesystem::create_directory(root / folder);
        // The files stay empty, as only their existence and identity matter here.
        for (const char* file : {"a/clip.mp4", "a/other.mp4", "a/other.mkv", "b/clip.mkv", "c/clip.mp4", "c/link.mkv",
                                 "c/clip_1.mp4", "s/v.mkv", "s/w.mp4"})
            QFile(QString::fromStdString((root / file).string())).open(QIODevice::WriteOnly);
        // s/v.mp4 is s/v.mkv under another name; out/link.mp4 leads to c/link.mkv.
        std::filesystem::create_hard_link(root / "s/v.mkv", root / "s/v.mp4");
        // Writing to out/link.mp4 would overwrite c/link.mkv, so for that source the name must be
        // refused although its path looks different.
        std::filesystem::create_symlink(root / "c/link.mkv", root / "out/link.mp4");
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static ioPath At(const std::string& relative) { return ioPath(std::filesystem::path(s_dir->path().toStdString()) / relative); }
    static std::vector<ioPath> Paths(const std::vector<std::string>& relative)
    {
        std::vector<ioPath> out;
        for (const auto& r : relative)
            out.push_back(At(r));
        return out;
    }
    // Gives the outputs in list order with the joined item's added at the end, so the list has one
    // entry more than there are items.
    static std::vector<ioPath> Outputs(const TranscoderModel& model)
    {
        std::vector<ioPath> out;
        for (std::uint32_t uid : model.GetItemUids())
            out.push_back(model.GetItemByUid(uid)->GetOutputPath());
        out.push_back(model.GetItemByUid(model.GetJoinedItemUid())->GetOutputPath());
        return out;
    }

    static inline std::unique_ptr<QTemporaryDir> s_dir;
};

TEST_P(AppendNaming, AnAppendNamesAsAssigningEveryNameAgainWould)
{
    const NamingRow& row = GetParam();
    TranscoderModel model;  // no queue: nothing loads
    model.SetDestinationTheSameAsSource(row.sameAsSource);
    model.SetDestinationDirectoryPath(At("out"), false);
    // Join mode is on so that the joined item's output takes part in the comparison as well.
    model.SetJoinModeEnabled(true);
    const auto preset = Tavrin::Test::VideoPreset();
    model.AddListItems(Paths(row.first), preset, "");
    const auto firstUids = model.GetItemUids();
    switch (row.between) {
    case Between::Nothing:
        break;
    case Between::CustomName:
        // The last item claims a name the first may already have. In the row AfterACustomName the
        // first item then moves from out/clip.mp4 to out/clip_1.mp4, and the appended files go on
        // with clip_2 and clip_3.
        model.UpdateDestFilePathForItem(firstUids.back(), ioPath("clip.mp4"));
        break;
    case Between::CustomNameOnItsSource:
        // A custom name that would overwrite the item's own source is not kept: the row expects
        // a/clip_1.mp4 instead of a/clip.mp4.
        model.UpdateDestFilePathForItem(firstUids.front(), model.GetItemByUid(firstUids.front())->GetSourcePath());
        break;
    case Between::Reorder:
        // Brings the last item to the front. Names follow the new order: b/clip.mkv is first now
        // and gets out/clip.mp4, and a/clip.mp4 gets out/clip_1.mp4.
        model.ReorderItems({firstUids.back()});
        break;
    case Between::PathChangedElsewhere:  // as a batch does when the chosen file exists
        // Set on the item itself, without telling the model. The next append has to notice and
        // give the automatic name back, so out/clip.mp4 is expected.
        model.GetItemByUid(firstUids.front())->SetOutputPath(At("out/clip (1).mp4"));
        break;
    case Between::ThirdAdd:
        model.AddItem(At("a/clip.mp4"), preset);
        break;
    }
    // A single source goes through AddItem and several through AddListItems, so the rows cover
    // both ways of appending.
    if (row.second.size() == 1)
        model.AddItem(At(row.second.front()), preset);
    else
        model.AddListItems(Paths(row.second), preset, "");

    // Takes the names as the append left them and then has the model assign all of them again.
    // Equal lists show that the append gave the same result as the full assignment.
    const auto appended = Outputs(model);
    model.UpdateDestFilePathForItems();
    EXPECT_EQ(appended, Outputs(model)) << "the joined output last";
    if (!row.expected.empty()) {
        // The last entry is the joined output, which the rows do not list, so it is cut off first.
        EXPECT_EQ(std::vector<ioPath>(appended.begin(), appended.end() - 1), Paths(row.expected));
    }
    // No output, the joined one last, is a listed source in any spelling: a batch would
    // write over a file it has still to read.
    for (const ioPath& output : appended)
        for (std::uint32_t uid : model.GetItemUids())
            EXPECT_FALSE(Core::IsSameFile(output, model.GetItemByUid(uid)->GetSourcePath())) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AppendNaming,
    testing::Values(
        NamingRow{"ClashesBetweenNewAndEarlierItems", false, {"a/clip.mp4", "b/clip.mkv"}, {"c/clip.mp4", "a/other.mp4", "b/clip.mkv"},
                  Between::Nothing, {"out/clip.mp4", "out/clip_1.mp4", "out/clip_2.mp4", "out/other.mp4", "out/clip_3.mp4"}},
        // Beside the sources: a new name that is the item's own source, or the source under
        // another name (a hard link), moves on.
        NamingRow{"SameAsSourceFolder", true, {"a/clip.mp4", "a/other.mp4"}, {"c/clip.mp4", "s/v.mkv", "s/w.mp4"}, Between::Nothing,
                  {"a/clip_1.mp4", "a/other_1.mp4", "c/clip_1.mp4", "s/v_1.mp4", "s/w_1.mp4"}},
        NamingRow{"NewNameIsAnEarlierItemsSource", true, {"a/clip.mp4", "a/other.mp4"}, {"a/other.mkv", "c/clip.mp4"}, Between::Nothing, {}},
        NamingRow{"NewNameLeadsToItsSourceThroughALink", false, {"a/clip.mp4"}, {"c/link.mkv", "c/clip.mp4"}, Between::Nothing,
                  {"out/clip.mp4", "out/link_1.mp4", "out/clip_1.mp4"}},
        // The new file is the name an earlier item was to write (x.mkv listed, then x.mp4 added).
        NamingRow{"NewSourceIsAnEarlierItemsName", true, {"a/other.mkv"}, {"a/other.mp4"}, Between::Nothing,
                  {"a/other_1.mp4", "a/other_2.mp4"}},
        NamingRow{"OneFileAfterAList", false, {"a/clip.mp4", "b/clip.mkv"}, {"c/clip.mp4"}, Between::Nothing,
                  {"out/clip.mp4", "out/clip_1.mp4", "out/clip_2.mp4"}},
        NamingRow{"ThreeAppends", true, {"a/clip.mp4"}, {"a/clip.mp4", "a/other.mp4"}, Between::ThirdAdd,
                  {"a/clip_1.mp4", "a/clip_2.mp4", "a/clip_3.mp4", "a/other_1.mp4"}},
        // Where an earlier name may have to change, every name is assigned again.
        NamingRow{"AfterACustomName", false, {"a/clip.mp4", "b/other.mkv", "a/other.mp4"}, {"c/clip.mp4", "b/clip.mkv"},
                  Between::CustomName, {"out/clip_1.mp4", "out/other.mp4", "out/clip.mp4", "out/clip_2.mp4", "out/clip_3.mp4"}},
        NamingRow{"AfterACustomNameThatIsItsSource", true, {"a/clip.mp4", "c/clip.mp4"}, {"s/w.mp4"},
                  Between::CustomNameOnItsSource, {"a/clip_1.mp4", "c/clip_1.mp4", "s/w_1.mp4"}},
        NamingRow{"AfterAReorder", false, {"a/clip.mp4", "b/clip.mkv"}, {"c/clip.mp4"}, Between::Reorder,
                  {"out/clip.mp4", "out/clip_1.mp4", "out/clip_2.mp4"}},
        NamingRow{"AfterAPathChangedElsewhere", false, {"a/clip.mp4", "b/clip.mkv"}, {"c/clip.mp4"}, Between::PathChangedElsewhere,
                  {"out/clip.mp4", "out/clip_1.mp4", "out/clip_2.mp4"}}),
    [](const testing::TestParamInfo<NamingRow>& row) { return row.param.name; });

}  // namespace
