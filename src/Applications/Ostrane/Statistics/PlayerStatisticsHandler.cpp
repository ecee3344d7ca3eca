/*
 * Keeps one process-wide set of counters and flags for the preview player. PlayerOpened fixes the
 * mode that counts, SetPlayerMode says which mode is current, and user actions are recorded only
 * while the two match. PlayerClosed turns the state into one event and resets it, but needs a
 * tracker and matching modes to do so.
 */
#include "src/Applications/Ostrane/Statistics/PlayerStatisticsHandler.h"

namespace Tavrin::Converter {

namespace {
std::int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

PlayerStatisticsHandler& PlayerStatisticsHandler::GetInstance()
{
    static PlayerStatisticsHandler handler;
    return handler;
}

PlayerStatisticsHandler::PlayerStatisticsHandler() : m_clock(&SteadyMicroseconds) {}

void PlayerStatisticsHandler::SetClock(Clock clock) { m_clock = clock ? std::move(clock) : Clock(&SteadyMicroseconds); }

void PlayerStatisticsHandler::PlayerOpened(PlayerMode mode)
{
    m_opened = mode;
    m_start = m_clock();
}

void PlayerStatisticsHandler::SetPlayerMode(PlayerMode mode)
{
    if (mode == m_current)
        return;
    m_current = mode;
    // The clock restarts on a real mode change, so the reported duration covers only the time
    // since the last change or opening.
    m_start = m_clock();
}

void PlayerStatisticsHandler::Count(std::uint16_t& counter)
{
    if (Counting() && counter < 50)
        ++counter;
}

void PlayerStatisticsHandler::OnSetFullscreen(bool on)
{
    if (on && Counting())
        m_fullScreen = true;
}

void PlayerStatisticsHandler::SnapshotSaved()
{
    if (Counting())
        m_snapshot = true;
}

std::map<std::string, std::string> PlayerStatisticsHandler::GetParameters() const
{
    // Whole seconds, rounded down: 12900000 microseconds give "12".
    return {{"SESSION_DURATION", std::to_string((m_clock() - m_start) / 1000000)},
            {"PREV_FRAME_CLICKED", std::to_string(m_prevFrame)},
            {"NEXT_FRAME_CLICKED", std::to_string(m_nextFrame)},
            {"FILE_START_CLICKED", std::to_string(m_fileStart)},
            {"FILE_END_CLICKED", std::to_string(m_fileEnd)},
            {"PLAY_CLICKED", std::to_string(m_play)},
            {"FULL_SCREEN", m_fullScreen ? "YES" : "NO"},
            {"SCREENSHOT_CLICKED", m_snapshot ? "YES" : "NO"}};
}

void PlayerStatisticsHandler::ClearStatistics()
{
    m_snapshot = m_fullScreen = false;
    m_nextFrame = m_prevFrame = m_fileStart = m_fileEnd = m_play = 0;
}

void PlayerStatisticsHandler::PlayerClosed()
{
    if (!Counting() || !m_tracker)
        return;
    // With sending off the counters are still cleared, so they do not leak into the next session.
    if (m_send)
        m_tracker->SendEvent("PLAYER_LAUNCH", GetParameters());
    ClearStatistics();
}

}  // namespace Tavrin::Converter
