#pragma once
// The playback clock: the system's steady clock from a set position, pulled towards the
// audio device's position when one reports. Not locked: the engine guards it.
#include <chrono>
#include <cstdint>
#include <cstdlib>

namespace Tavrin::Player::Details {

class Clock {
public:
    using Steady = std::chrono::steady_clock;

    int64_t Now() const
    {
        if (!m_running)
            return m_base;
        return m_base + std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - m_at).count();
    }
    bool Running() const { return m_running; }
    void Set(int64_t positionUs)
    {
        m_base = positionUs;
        m_at = Steady::now();
    }
    void Pause()
    {
        m_base = Now();
        m_running = false;
    }
    void Resume()
    {
        if (m_running)
            return;
        m_at = Steady::now();
        m_running = true;
    }
    // The audio device says what it plays now. Small differences are the jitter of its
    // reports and are let be, so the pictures do not stutter around it.
    void Sync(int64_t audioPositionUs)
    {
        if (m_running && std::llabs(Now() - audioPositionUs) > kToleranceUs)
            Set(audioPositionUs);
    }

    static constexpr int64_t kToleranceUs = 15000;

private:
    int64_t m_base = 0;
    Steady::time_point m_at = Steady::now();
    bool m_running = false;
};

}  // namespace Tavrin::Player::Details
