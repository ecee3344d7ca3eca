/*
 * Lets other threads pause, resume or stop a working thread, and reports that thread's progress
 * with a time estimate. The worker calls Checkpoint between steps, where it sleeps while paused or
 * leaves by exception once aborted. StartProgress must come before the reports, since it sets the
 * total, the callback and the clock they use; one mutex guards all of that and the pause state.
 */
#include "Engine/Details/RunControl.h"

#include "Engine/EngineException.h"

#include <algorithm>

namespace Tavrin::Engine::Details {
namespace {
constexpr auto kReportInterval = std::chrono::milliseconds(250);
}

void RunControl::Pause()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_paused) {
        m_paused = true;
        m_pausedAt = Clock::now();
    }
}

void RunControl::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_paused)
            return;
        // Only a finished pause is added to the total; ActiveTime counts one still running by
        // itself.
        m_paused = false;
        m_pausedTotal += Clock::now() - m_pausedAt;
    }
    m_resumed.notify_all();
}

void RunControl::Abort()
{
    {
        // The flag is atomic, yet it is set under the mutex: otherwise a Checkpoint that had just
        // tested it and was about to sleep could miss the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aborted = true;
    }
    m_resumed.notify_all();
}

bool RunControl::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_paused;
}

void RunControl::Checkpoint()
{
    if (m_aborted.load(std::memory_order_relaxed))
        ENGINE_FAIL(Proc::OPERATION_ABORTED, "the conversion was stopped");
    std::unique_lock<std::mutex> lock(m_mutex);
    // Abort ends the wait too, so a paused conversion can be stopped without being resumed first.
    if (m_paused)
        m_resumed.wait(lock, [this] { return !m_paused || m_aborted; });
    if (m_aborted)
        ENGINE_FAIL(Proc::OPERATION_ABORTED, "the conversion was stopped");
}

RunControl::Clock::duration RunControl::ActiveTime() const
{
    const auto now = Clock::now();
    auto paused = m_pausedTotal + (m_paused ? now - m_pausedAt : Clock::duration{});
    return now - m_started - paused;
}

void RunControl::StartProgress(int64_t totalUs, std::function<void(const TranscodeProgress&)> callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_totalUs = totalUs;
    m_callback = std::move(callback);
    m_started = Clock::now();
    m_pausedTotal = {};
    // The clock's epoch lies far enough back as a rule for the first report to pass the interval
    // test at once.
    m_lastReport = {};
    m_lastPercent = -1;
}

void RunControl::ReportProgress(int64_t doneUs)
{
    TranscodeProgress p;
    std::function<void(const TranscodeProgress&)> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_callback || m_totalUs <= 0)
            return;
        const auto now = Clock::now();
        if (now - m_lastReport < kReportInterval)
            return;
        const double fraction = std::clamp(static_cast<double>(doneUs) / static_cast<double>(m_totalUs), 0.0, 1.0);
        // Held at 99 while work goes on; FinishProgress alone sends 100.
        p.percent = std::min(99, static_cast<int>(fraction * 100));
        // The rest is estimated from the pace so far: 30 active seconds at a fraction of 0.25
        // leave 30 * 0.75 / 0.25 = 90.
        const double active = std::chrono::duration<double>(ActiveTime()).count();
        // Too early to tell: less than a second of work or of output.
        p.remainingSeconds = (active >= 1.0 && fraction > 0.01) ? static_cast<int64_t>(active * (1 - fraction) / fraction + 0.5) : -1;
        m_lastReport = now;
        m_lastPercent = p.percent;
        // Copied so that it runs without the mutex: a callback that calls Pause or Abort would
        // otherwise lock up.
        callback = m_callback;
    }
    callback(p);
}

void RunControl::FinishProgress()
{
    std::function<void(const TranscodeProgress&)> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_callback;
    }
    if (callback)
        callback(TranscodeProgress{100, 0});
}

int RunControl::InterruptCallback(void* control)
{
    return static_cast<RunControl*>(control)->IsAborted() ? 1 : 0;
}

}  // namespace Tavrin::Engine::Details
