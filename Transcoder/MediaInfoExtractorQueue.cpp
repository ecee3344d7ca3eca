#include "Transcoder/MediaInfoExtractorQueue.h"

#include "Transcoder/DataItem.h"

#include <glog/logging.h>

extern "C" {
#include <libavutil/cpu.h>
}

#include <QRunnable>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <exception>
#include <iterator>
#include <mutex>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace Tavrin {

namespace {

// What the queue's requests share with it.
struct QueueState {
    explicit QueueState(const IDataItemSource& src) : source(src)
    {
        // The CPUs this process may run on: Qt 5's ideal count ignores the affinity mask.
        pool.setMaxThreadCount(std::max(1, av_cpu_count()));
        pool.setExpiryTimeout(5000);
    }

    const IDataItemSource& source;
    QThreadPool pool;
    std::atomic<bool> abort{false};
    std::atomic<bool> shutDown{false};
    std::atomic<int> outstanding{0};  // requests queued or running
    std::atomic<unsigned> generation{0};  // one more at each RemoveAll: requests of before are dropped
    std::atomic<long long> timeoutMs{20000};
    std::atomic<bool> detectLowVolume{true};
};

}  // namespace

struct MediaInfoExtractorQueue::Impl : QueueState {
    using QueueState::QueueState;
};

namespace {

// Files are analysed with a thread per core: below normal priority, so the window's thread
// gets a core at once when it has work, rather than after a worker's time slice.
void LowerThisThreadsPriorityOnce()
{
#ifdef __linux__
    thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
    // On Linux the nice value belongs to the thread.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, tid);
    if (errno == 0 && setpriority(PRIO_PROCESS, tid, std::min(nice + 5, 19)) != 0)
        VLOG(1) << "Could not lower the priority of a media analysis thread";
#endif
}

// One request. Counted from construction to destruction, so a request the pool drops
// unrun (QThreadPool::clear deletes it) is uncounted too.
class ExtractionTask : public QRunnable {
public:
    ExtractionTask(QueueState& queue, unsigned generation, std::uint32_t uid,
                   MediaInfoExtractorQueue::Completion done)
        : m_source(queue.source), m_abort(queue.abort), m_outstanding(queue.outstanding), m_generation(queue.generation),
          m_detectLowVolume(queue.detectLowVolume), m_timeout(queue.timeoutMs.load()), m_enqueuedIn(generation), m_uid(uid),
          m_done(std::move(done))
    {
        m_outstanding.fetch_add(1);
        setAutoDelete(true);
    }
    ~ExtractionTask() override { Uncount(); }

    void run() override
    {
        LowerThisThreadsPriorityOnce();
        if (m_abort.load() || m_generation.load() != m_enqueuedIn)
            return;
        const std::shared_ptr<DataItem> item = m_source.GetItemByUid(m_uid);
        if (!item)
            return;  // removed while it waited
        DataItem::ExtractOptions options;
        options.timeout = m_timeout;
        options.abort = &m_abort;
        options.detectLowVolume = m_detectLowVolume.load();
        try {
            item->ExtractStreamsInfo(options);
        } catch (const std::exception& e) {
            // The item already carries the failure in its status and error.
            LOG(WARNING) << "Media information of " << item->GetSourcePath() << " not loaded: " << e.what();
        }
        // Uncounted before the completion, so the completion already sees the queue idle
        // when this was the last request.
        Uncount();
        if (m_done && !m_abort.load()) {
            try {
                m_done(m_uid);
            } catch (const std::exception& e) {
                LOG(ERROR) << "Media information completion threw: " << e.what();
            }
        }
    }

private:
    void Uncount()
    {
        if (m_counted) {
            m_counted = false;
            m_outstanding.fetch_sub(1);
        }
    }

    bool m_counted = true;
    const IDataItemSource& m_source;
    std::atomic<bool>& m_abort;
    std::atomic<int>& m_outstanding;
    const std::atomic<unsigned>& m_generation;
    const std::atomic<bool>& m_detectLowVolume;
    std::chrono::milliseconds m_timeout;
    unsigned m_enqueuedIn;
    std::uint32_t m_uid;
    MediaInfoExtractorQueue::Completion m_done;
};

// A list of requests handed over at once, turned into one request each on a worker (the
// pool's locking and its thread starts stay off the caller's thread). Counts its requests
// until each has its own, so the queue never looks idle in between.
class ListTask : public QRunnable {
public:
    ListTask(QueueState& queue, std::vector<std::uint32_t> uids, MediaInfoExtractorQueue::Completion done)
        : m_queue(queue), m_generation(queue.generation.load()), m_uids(std::move(uids)), m_done(std::move(done))
    {
        m_queue.outstanding.fetch_add(static_cast<int>(m_uids.size()));
        setAutoDelete(true);
    }
    ~ListTask() override { m_queue.outstanding.fetch_sub(static_cast<int>(m_uids.size() - m_handedOver)); }

    void run() override
    {
        LowerThisThreadsPriorityOnce();
        for (; m_handedOver < m_uids.size(); ++m_handedOver) {
            if (m_queue.abort.load() || m_queue.generation.load() != m_generation)
                return;
            m_queue.pool.start(new ExtractionTask(m_queue, m_generation, m_uids[m_handedOver], m_done));
            m_queue.outstanding.fetch_sub(1);
        }
    }

private:
    QueueState& m_queue;
    unsigned m_generation;
    std::vector<std::uint32_t> m_uids;
    std::size_t m_handedOver = 0;
    MediaInfoExtractorQueue::Completion m_done;
};

}  // namespace

MediaInfoExtractorQueue::Ptr MediaInfoExtractorQueue::Create(const IDataItemSource& source)
{
    return Ptr(new MediaInfoExtractorQueue(source));
}

MediaInfoExtractorQueue::MediaInfoExtractorQueue(const IDataItemSource& source) : m_impl(MakePropagateConst<Impl>(source)) {}

MediaInfoExtractorQueue::~MediaInfoExtractorQueue()
{
    Shutdown();
}

void MediaInfoExtractorQueue::Enqueue(std::uint32_t uid, Completion done)
{
    if (uid == 0 || m_impl->shutDown.load())
        return;
    m_impl->pool.start(new ExtractionTask(*m_impl, m_impl->generation.load(), uid, std::move(done)));
}

void MediaInfoExtractorQueue::Enqueue(const std::vector<std::uint32_t>& uids, Completion done)
{
    if (m_impl->shutDown.load())
        return;
    std::vector<std::uint32_t> requests;
    requests.reserve(uids.size());
    std::copy_if(uids.begin(), uids.end(), std::back_inserter(requests), [](std::uint32_t uid) { return uid != 0; });
    if (!requests.empty())
        m_impl->pool.start(new ListTask(*m_impl, std::move(requests), std::move(done)));
}

void MediaInfoExtractorQueue::RemoveAll()
{
    // Requests a list task hands over after the clear are dropped by their generation.
    m_impl->generation.fetch_add(1);
    m_impl->pool.clear();
}

bool MediaInfoExtractorQueue::IsBusy() const
{
    return m_impl->outstanding.load() > 0;
}

void MediaInfoExtractorQueue::SetReadTimeout(std::chrono::milliseconds timeout)
{
    m_impl->timeoutMs.store(timeout.count());
}

void MediaInfoExtractorQueue::SetLowVolumeDetectionEnabled(bool enabled)
{
    m_impl->detectLowVolume.store(enabled);
}

void MediaInfoExtractorQueue::Shutdown()
{
    m_impl->shutDown.store(true);
    m_impl->abort.store(true);
    m_impl->pool.clear();
    m_impl->pool.waitForDone();
}

}  // namespace Tavrin
