/*
 * Runs a MediaInfoExtractorQueue over real media files and checks which requests are carried out,
 * on which threads, and what becomes of the rest after removal or shutdown. Items sit in an
 * in-memory source that the queue looks them up in by uid. The completion made by Record notes uid
 * and thread under m_mutex, and can park the worker that called it. A test adds items, enqueues
 * their uids, waits until the queue is idle and the completions are recorded, and then reads the
 * statuses. Each test runs once per way of enqueueing.
 */
#include "Transcoder/MediaInfoExtractorQueue.h"

#include "Transcoder/DataItem.h"
#include "Transcoder/TestPresets.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

// The map has its own lock, so a lookup from another thread cannot meet a half-done Add or Remove.
class FakeSource : public IDataItemSource {
public:
    std::uint32_t Add(Media media)
    {
        auto item = std::make_shared<DataItem>(ioPath::from(MediaFixture::Path(media)), Tavrin::Test::VideoPreset());
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items[item->GetUid()] = item;
        return item->GetUid();
    }
    void Remove(std::uint32_t uid)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.erase(uid);
    }
    std::shared_ptr<DataItem> GetItemByUid(std::uint32_t uid) const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_items.find(uid);
        // Null tells the caller that the item is gone; a pointer already handed out keeps its item
        // alive after Remove.
        return it == m_items.end() ? nullptr : it->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, std::shared_ptr<DataItem>> m_items;
};

// Only a guard against a hang: a loaded machine may take long.
constexpr qint64 kHangGuardMs = 120000;

bool WaitUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kHangGuardMs)
        QThread::msleep(5);
    // Asked once more, so a condition that came true during the last sleep still counts at the
    // time limit.
    return done();
}

bool WaitIdle(const MediaInfoExtractorQueue& queue)
{
    return WaitUntil([&] { return !queue.IsBusy(); });
}

// Each test enqueues one request at a time, or all as one list (GetParam()).
class MediaInfoExtractorQueueTest : public testing::TestWithParam<bool> {
protected:
    // Completions use members declared after m_queue, which are destroyed before it, so the queue
    // must stop while the fixture is still whole.
    void TearDown() override { m_queue->Shutdown(); }

    void EnqueueAll(const std::vector<std::uint32_t>& uids)
    {
        if (GetParam()) {
            m_queue->Enqueue(uids, Record());
            return;
        }
        for (std::uint32_t uid : uids)
            m_queue->Enqueue(uid, Record());
    }

    // The queue counts a request done before its completion runs (so the completion sees it
    // idle): once idle, wait too for the completions of the items it loaded.
    bool WaitSettled(const std::vector<std::uint32_t>& uids)
    {
        return WaitIdle(*m_queue) && WaitUntil([&] {
                   // The source's own lock is taken inside this one; FakeSource never takes
                   // m_mutex, so the two cannot deadlock.
                   std::lock_guard<std::mutex> lock(m_mutex);
                   return std::all_of(uids.begin(), uids.end(), [&](std::uint32_t uid) {
                       const auto item = m_source.GetItemByUid(uid);
                       // An item still analyzing once the queue is idle was dropped, so no
                       // completion will come for it; waiting for one would last until the hang
                       // guard.
                       return !item || item->GetStatus() == DataItemStatusAnalyzing || m_done.count(uid) > 0;
                   });
               });
    }

    // Must stay declared before m_queue, whose initialiser uses it.
    FakeSource m_source;
    MediaInfoExtractorQueue::Ptr m_queue = MediaInfoExtractorQueue::Create(m_source);
    std::mutex m_mutex;
    std::set<std::uint32_t> m_done;
    std::set<std::thread::id> m_threads;

    MediaInfoExtractorQueue::Completion Record()
    {
        return [this](std::uint32_t uid) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.insert(uid);
            m_threads.insert(std::this_thread::get_id());
            // The wait gives up m_mutex, so other workers can record their uids and Release can
            // get in. The uid is already in m_done by then, and without Hold this returns at once.
            m_released.wait(lock, [this] { return !m_holding; });
        };
    }

    // Completed requests keep their workers until Release: no other request starts meanwhile.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holding = true;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holding = false;
        }
        m_released.notify_all();
    }

    std::condition_variable m_released;
    bool m_holding = false;
};

TEST_P(MediaInfoExtractorQueueTest, FillsItemsOnWorkersAndSkipsItemsGoneBeforeTheirTurn)
{
    const std::uint32_t good = m_source.Add(Media::Mp4);
    const std::uint32_t bad = m_source.Add(Media::ZeroByte);
    const std::uint32_t gone = m_source.Add(Media::Mkv);
    m_source.Remove(gone);
    EnqueueAll({good, bad, gone, 0});
    ASSERT_TRUE(WaitSettled({good, bad, gone}));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Equality shows both sides: a source that fails to open still gets its completion, while the
    // removed uid and 0 get none.
    EXPECT_EQ(m_done, (std::set<std::uint32_t>{good, bad}));
    EXPECT_EQ(m_threads.count(std::this_thread::get_id()), 0u);
    EXPECT_EQ(m_source.GetItemByUid(good)->GetStatus(), DataItemStatusReady);
    EXPECT_EQ(m_source.GetItemByUid(bad)->GetStatus(), DataItemStatusCannotOpen);
}

#ifdef __linux__
// The analysis threads yield to the window's thread: they run at a higher nice value.
TEST_P(MediaInfoExtractorQueueTest, AnalysisRunsBelowTheCallersPriority)
{
    // A nice value of -1 is valid and also the error return, so only a cleared errno tells them
    // apart.
    errno = 0;
    // Linux keeps nice values per thread, so the thread id is passed, not the process id.
    const int callers = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    ASSERT_EQ(errno, 0);
    if (callers >= 19)
        GTEST_SKIP() << "already at the lowest priority";
    // Nice values run from -20 to 19, so -100 can only mean that the completion has not run; after
    // a timeout it also fails the final comparison.
    std::atomic<int> workers{-100};
    const auto done = [&](std::uint32_t) { workers = getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); };
    const std::uint32_t uid = m_source.Add(Media::Mp4);
    if (GetParam())
        m_queue->Enqueue(std::vector<std::uint32_t>{uid}, done);
    else
        m_queue->Enqueue(uid, done);
    QElapsedTimer timer;
    timer.start();
    while (workers.load() == -100 && timer.elapsed() < kHangGuardMs)
        QThread::msleep(5);
    EXPECT_GT(workers.load(), callers);
}
#endif

TEST_P(MediaInfoExtractorQueueTest, RemoveAllDropsWhatHasNotStarted)
{
    std::vector<std::uint32_t> uids;
    for (int i = 0; i < 64; ++i)
        uids.push_back(m_source.Add(Media::MultiTrackMkv));
    // Each worker stops at its first completion, so most requests are still waiting when
    // they are removed, however the threads are scheduled.
    Hold();
    EnqueueAll(uids);
    // Has to come before Release, or the freed workers would go on to the waiting requests.
    m_queue->RemoveAll();
    Release();
    ASSERT_TRUE(WaitSettled(uids));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A held worker completes one request at most, so the count stays below 64 as long as
        // there are fewer than 64 workers.
        EXPECT_LT(m_done.size(), uids.size());
        for (std::uint32_t uid : uids) {
            const bool loaded = m_source.GetItemByUid(uid)->GetStatus() != DataItemStatusAnalyzing;
            EXPECT_EQ(loaded, m_done.count(uid) == 1) << "a request either ran whole or not at all";
        }
    }
    // Requests made after the removal all run.
    const std::vector<std::uint32_t> later = {m_source.Add(Media::Mp4), m_source.Add(Media::Mkv)};
    EnqueueAll(later);
    ASSERT_TRUE(WaitSettled(later));
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::uint32_t uid : later) {
        EXPECT_EQ(m_done.count(uid), 1u);
        EXPECT_EQ(m_source.GetItemByUid(uid)->GetStatus(), DataItemStatusReady);
    }
}

TEST_P(MediaInfoExtractorQueueTest, ShutdownWaitsAndRefusesLaterRequests)
{
    std::vector<std::uint32_t> uids;
    for (int i = 0; i < 16; ++i)
        uids.push_back(m_source.Add(Media::Mp4));
    EnqueueAll(uids);
    m_queue->Shutdown();
    EXPECT_FALSE(m_queue->IsBusy());
    const std::uint32_t late = m_source.Add(Media::Mp4);
    // Accepted requests count as pending at once: not pending is not taken.
    EnqueueAll({late});
    EXPECT_FALSE(m_queue->IsBusy());
    // The untouched status shows that the late item was not loaded.
    EXPECT_EQ(m_source.GetItemByUid(late)->GetStatus(), DataItemStatusAnalyzing);
}

INSTANTIATE_TEST_SUITE_P(Ways, MediaInfoExtractorQueueTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& way) { return way.param ? "AsOneList" : "OneByOne"; });

}  // namespace
