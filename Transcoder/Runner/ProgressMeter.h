#pragma once
// Total progress of a run over its units (items or one joined output), weighted by the work
// each is expected to take, with the remaining time estimated from the rate since the first
// progress report (the start-up before it is not extrapolated) and after the encoders' first
// frames, which fill their queues at once (a short warm-up); paused time counts for
// nothing. The unit under way is measured by its own rate too, more the further it got, so
// a unit that is dearer than its weight said corrects its own remainder at once. Reports at
// most four times a second. Thread-safe.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace Tavrin::Runner {

class ProgressMeter {
public:
    using Clock = std::chrono::steady_clock;
    struct Report {
        int percent = 0;
        int remainingSeconds = -1;  // negative: unknown yet
    };

    // Starts a run of units of these weights (their expected work, in any one unit).
    void Begin(const std::vector<double>& weights, Clock::time_point now = Clock::now());
    // The current unit is at percent; a report when one is due.
    std::optional<Report> ItemProgress(int percent, Clock::time_point now = Clock::now());
    void NextUnit();
    Report Finished();
    void Pause(Clock::time_point now = Clock::now());
    void Resume(Clock::time_point now = Clock::now());

    struct Sample {
        double active = 0;  // seconds of work
        double fraction = 0;
    };

private:
    Clock::duration ActiveLocked(Clock::time_point now) const;

    std::mutex m_mutex;
    std::vector<double> m_weights;
    double m_total = 1;
    double m_done = 0;  // weight of the finished units
    std::size_t m_unit = 0;
    Clock::time_point m_start{};
    Clock::duration m_pausedTotal{};
    std::optional<Clock::time_point> m_pausedSince;
    std::optional<Clock::time_point> m_lastReport;
    int m_lastPercent = -1;
    std::optional<Sample> m_first;      // of the run
    std::optional<Sample> m_unitFirst;  // of the current unit, its fraction of itself
    std::optional<Sample> m_base;       // where the run's rate is measured from
    std::optional<Sample> m_unitBase;   // where the unit's rate is measured from
};

}  // namespace Tavrin::Runner
