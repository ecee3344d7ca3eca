#pragma once
// Pause, resume and abort shared between the thread running a conversion and the
// threads controlling it, plus throttled progress that does not count paused time.
#include "Engine/TranscodeResult.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Tavrin::Engine::Details {

class RunControl {
public:
    void Pause();
    void Resume();
    void Abort();
    bool IsAborted() const { return m_aborted.load(std::memory_order_relaxed); }
    bool IsPaused() const;

    // Blocks while paused; throws EngineException(OPERATION_ABORTED) once aborted.
    void Checkpoint();

    // Progress of the running conversion.
    void StartProgress(int64_t totalUs, std::function<void(const TranscodeProgress&)> callback);
    void ReportProgress(int64_t doneUs);
    void FinishProgress();

    // For the libav interrupt callback: non-zero once aborted.
    static int InterruptCallback(void* control);

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration ActiveTime() const;  // under m_mutex

    mutable std::mutex m_mutex;
    std::condition_variable m_resumed;
    std::atomic<bool> m_aborted{false};
    bool m_paused = false;
    Clock::time_point m_pausedAt{};
    Clock::duration m_pausedTotal{};
    Clock::time_point m_started{};
    Clock::time_point m_lastReport{};
    int64_t m_totalUs = 0;
    int m_lastPercent = -1;
    std::function<void(const TranscodeProgress&)> m_callback;
};

}  // namespace Tavrin::Engine::Details
