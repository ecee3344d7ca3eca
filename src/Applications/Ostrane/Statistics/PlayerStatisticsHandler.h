#pragma once
// Counts what the user does in the preview player during one session and sends it as one
// "PLAYER_LAUNCH" event when a window shown as a player closes. Counting only while the
// current mode is the mode the window was opened in; each counter stops at 50. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <string>

namespace Tavrin::Converter {

class PlayerStatisticsHandler {
public:
    enum PlayerMode { Player = 0, Editor = 1 };
    using Clock = std::function<std::int64_t()>;  // microseconds, monotonic

    static PlayerStatisticsHandler& GetInstance();

    void Init(const Tracking::GeneralTavrinTrackerPtr& tracker) { m_tracker = tracker; }
    void Deinit() { m_tracker.reset(); }
    void SetClock(Clock clock);

    void PlayerOpened(PlayerMode mode);
    void PlayerClosed();
    void SetPlayerMode(PlayerMode mode);
    void SetSendStatistics(bool send) { m_send = send; }

    void OnGotoPrevFrame() { Count(m_prevFrame); }
    void OnGotoNextFrame() { Count(m_nextFrame); }
    void OnGotoFileStart() { Count(m_fileStart); }
    void OnGotoFileEnd() { Count(m_fileEnd); }
    void OnPlayVideo() { Count(m_play); }
    void OnSetFullscreen(bool on);
    void SnapshotSaved();

    std::map<std::string, std::string> GetParameters() const;
    void ClearStatistics();

private:
    PlayerStatisticsHandler();
    void Count(std::uint16_t& counter);
    bool Counting() const { return m_current == m_opened; }

    Tracking::GeneralTavrinTrackerPtr m_tracker;
    Clock m_clock;
    PlayerMode m_opened = Player;
    PlayerMode m_current = Player;
    bool m_send = true;
    bool m_snapshot = false;
    bool m_fullScreen = false;
    std::uint16_t m_nextFrame = 0, m_prevFrame = 0, m_fileStart = 0, m_fileEnd = 0, m_play = 0;
    std::int64_t m_start = 0;
};

}  // namespace Tavrin::Converter
