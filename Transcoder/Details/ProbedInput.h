#pragma once
// A source opened by the media probe, kept for the next pass over the same item (the
// audio level), so that pass does not open and read the file's head again.
#include "Engine/Details/AvHelpers.h"

#include <atomic>
#include <chrono>

namespace Tavrin::Details {

// A deadline and an abort flag that cut blocking reads short through libav's interrupt
// callback. Re-armed by each pass; lives as long as the input that calls it.
class ReadLimit {
public:
    using Clock = std::chrono::steady_clock;

    void Arm(std::chrono::milliseconds timeout, const std::atomic<bool>* abort)
    {
        m_deadline = Clock::now() + timeout;
        m_abort = abort;
    }
    bool Aborted() const { return m_abort && m_abort->load(std::memory_order_relaxed); }
    bool Expired() const { return Clock::now() > m_deadline; }
    bool Stop() const { return Aborted() || Expired(); }
    AVIOInterruptCB Callback() const { return {&ReadLimit::Interrupt, const_cast<ReadLimit*>(this)}; }

private:
    static int Interrupt(void* opaque) { return static_cast<const ReadLimit*>(opaque)->Stop() ? 1 : 0; }

    Clock::time_point m_deadline = Clock::now();
    const std::atomic<bool>* m_abort = nullptr;
};

struct ProbedInput {
    ProbedInput() = default;
    ProbedInput(const ProbedInput&) = delete;  // the context calls back into limit by address
    ProbedInput& operator=(const ProbedInput&) = delete;

    ReadLimit limit;  // declared first: it outlives the context
    Engine::Details::InputContextPtr ctx;
};

}  // namespace Tavrin::Details
