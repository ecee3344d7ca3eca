/*
 * Filters successive frames at once on several graph copies and returns the results in input
 * order. Push adds a job to the ordered list and to the queue of one copy; that copy's worker
 * filters it outside the lock and marks it done; Pull takes frames only from the front of the
 * list. One mutex guards the jobs, queues and flags, and one condition variable wakes both the
 * workers and Pull.
 */
#include "Player/Details/FrameParallelGraph.h"

#include "Engine/Details/AvHelpers.h"

#include <glog/logging.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

namespace Tavrin::Player::Details {
namespace {

namespace av = Engine::Details;

// One frame for one copy (or the end of the input for it) and what the copy gave back.
struct ParallelJob {
    av::FramePtr input;  // null: the end of the input
    std::vector<av::FramePtr> output;
    bool done = false;
};

}  // namespace

struct FrameParallelGraph::Impl {
    struct Copy {
        std::unique_ptr<Engine::FilterGraph> graph;
        std::deque<ParallelJob*> queue;
        std::thread thread;
    };

    // Sized once in the constructor, since each worker holds a reference to its element.
    std::vector<Copy> copies;
    std::mutex mutex;
    std::condition_variable wake;  // work for a copy, or a job done
    std::deque<ParallelJob> jobs;  // in input order; references stay valid at both ends
    size_t next = 0;               // the copy that takes the next frame
    bool ended = false;            // the input ended
    bool stop = false;

    void Work(Copy& copy)
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !copy.queue.empty(); });
            if (stop)
                return;
            ParallelJob* job = copy.queue.front();
            copy.queue.pop_front();
            // Filtering runs unlocked, or the copies would take turns. The job pointer stays
            // valid, because Pull removes no job before it is done.
            lock.unlock();
            std::vector<av::FramePtr> output;
            int err = copy.graph->Push(job->input ? job->input.get() : nullptr);
            if (err < 0 && err != AVERROR_EOF)
                VLOG(1) << "A preview graph refused a frame: " << av::AvErrorText(err);
            for (;;) {
                av::FramePtr f = av::MakeFrame();
                if (copy.graph->Pull(f.get()) < 0)
                    break;
                output.push_back(std::move(f));
            }
            lock.lock();
            job->input.reset();
            job->output = std::move(output);
            job->done = true;
            // Workers and Pull wait on the same variable, so waking just one could wake the wrong
            // one.
            wake.notify_all();
        }
    }

    // The caller holds the mutex, as it does for Unfinished.
    void Enqueue(Copy& copy, av::FramePtr frame)
    {
        jobs.emplace_back();
        jobs.back().input = std::move(frame);
        copy.queue.push_back(&jobs.back());
    }

    size_t Unfinished() const
    {
        size_t n = 0;
        for (const auto& j : jobs)
            n += j.done ? 0 : 1;
        return n;
    }
};

FrameParallelGraph::FrameParallelGraph(const Maker& make, int copies, int threadsPerCopy) : m_impl(std::make_unique<Impl>())
{
    m_impl->copies.resize(static_cast<size_t>(std::max(1, copies)));
    // All graphs are made before the first thread starts: if one throws, no running thread is left
    // behind to be joined.
    for (auto& c : m_impl->copies)
        c.graph = make(threadsPerCopy);
    for (auto& c : m_impl->copies)
        c.thread = std::thread([this, &c] { m_impl->Work(c); });
}

FrameParallelGraph::~FrameParallelGraph()
{
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        // Workers leave without emptying their queues; a frame being filtered is finished first.
        m_impl->stop = true;
    }
    m_impl->wake.notify_all();
    for (auto& c : m_impl->copies)
        c.thread.join();
}

int FrameParallelGraph::Push(AVFrame* frame)
{
    Impl& d = *m_impl;
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.ended)
        return AVERROR_EOF;
    if (!frame) {
        d.ended = true;
        // Each graph may hold back frames of its own, so each copy gets an end job.
        for (auto& c : d.copies)
            d.Enqueue(c, nullptr);
    } else {
        av::FramePtr f = av::MakeFrame();
        av_frame_move_ref(f.get(), frame);
        d.Enqueue(d.copies[d.next], std::move(f));
        // With 3 copies the frames go to 0, 1, 2, 0 and so on.
        d.next = (d.next + 1) % d.copies.size();
    }
    d.wake.notify_all();
    return 0;
}

int FrameParallelGraph::Pull(AVFrame* frame)
{
    Impl& d = *m_impl;
    std::unique_lock<std::mutex> lock(d.mutex);
    for (;;) {
        // Drops finished jobs that gave no frame or whose frames are all handed out. An unfinished
        // job at the front holds back later ones, which keeps the order.
        while (!d.jobs.empty() && d.jobs.front().done && d.jobs.front().output.empty())
            d.jobs.pop_front();
        if (d.jobs.empty())
            return d.ended ? AVERROR_EOF : AVERROR(EAGAIN);
        ParallelJob& front = d.jobs.front();
        if (front.done) {
            av_frame_move_ref(frame, front.output.front().get());
            front.output.erase(front.output.begin());
            return 0;
        }
        // Every copy busy (or nothing more to come): the oldest frame is the one to wait for.
        if (!d.ended && d.Unfinished() < d.copies.size())
            return AVERROR(EAGAIN);
        // With 4 copies, 3 unfinished jobs return EAGAIN above and 4 wait here.
        d.wake.wait(lock);
    }
}

AVRational FrameParallelGraph::OutputTimeBase() const { return m_impl->copies.front().graph->OutputTimeBase(); }

}  // namespace Tavrin::Player::Details
