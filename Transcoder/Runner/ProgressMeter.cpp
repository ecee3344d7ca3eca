#include "Transcoder/Runner/ProgressMeter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tavrin::Runner {

namespace {
constexpr auto kReportInterval = std::chrono::milliseconds(250);
constexpr double kOwnRateTrusted = 0.2;  // of a unit
// An encoder takes its first frames at once, into its look-ahead (x264 "medium": 40 of them,
// some 2 s of a 25 fps clip, within a fraction of a second): a rate measured over them put the
// first estimates of a 45 s batch 30 % low. Rates are measured from the last report within
// this much work after the first one.
constexpr double kWarmUpSeconds = 2.0;

// The sample the rate runs from: the latest one within the warm-up after the first.
void FollowBase(std::optional<ProgressMeter::Sample>& base, const ProgressMeter::Sample& first, double active, double fraction)
{
    if (!base || active <= first.active + kWarmUpSeconds)
        base = ProgressMeter::Sample{active, fraction};
}
}

void ProgressMeter::Begin(const std::vector<double>& weights, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_weights = weights;
    m_total = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (!(m_total > 0))
        m_total = 1;
    m_done = 0;
    m_unit = 0;
    m_start = now;
    m_pausedTotal = {};
    m_pausedSince.reset();
    m_lastReport.reset();
    m_lastPercent = -1;
    m_first.reset();
    m_unitFirst.reset();
    m_base.reset();
    m_unitBase.reset();
}

ProgressMeter::Clock::duration ProgressMeter::ActiveLocked(Clock::time_point now) const
{
    Clock::duration paused = m_pausedTotal;
    if (m_pausedSince)
        paused += now - *m_pausedSince;
    return std::max(now - m_start - paused, Clock::duration::zero());
}

std::optional<ProgressMeter::Report> ProgressMeter::ItemProgress(int percent, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const double weight = m_unit < m_weights.size() ? m_weights[m_unit] : 0;
    const double unitFraction = std::clamp(percent, 0, 100) / 100.0;
    const double fraction = std::clamp((m_done + weight * unitFraction) / m_total, 0.0, 1.0);
    const double active = std::chrono::duration<double>(ActiveLocked(now)).count();
    // The rate is taken from the first progress on: what came before it (opening the files,
    // loading a model, the first frames) does not recur and would inflate every estimate.
    if (!m_first)
        m_first = Sample{active, fraction};
    if (!m_unitFirst)
        m_unitFirst = Sample{active, unitFraction};
    FollowBase(m_base, *m_first, active, fraction);
    FollowBase(m_unitBase, *m_unitFirst, active, unitFraction);
    const bool warm = active > m_first->active + kWarmUpSeconds;
    const bool unitWarm = active > m_unitFirst->active + kWarmUpSeconds;
    Report r;
    r.percent = static_cast<int>(fraction * 100);
    if (m_lastReport && now - *m_lastReport < kReportInterval)
        return std::nullopt;
    if (r.percent == m_lastPercent && m_lastReport && now - *m_lastReport < 4 * kReportInterval)
        return std::nullopt;
    const double spent = active - m_base->active, gained = fraction - m_base->fraction;
    if (warm && gained > 0.005 && spent > 0) {
        const double perWeight = spent / (gained * m_total);  // seconds per unit of work
        double unitPerWeight = perWeight;
        const double unitSpent = active - m_unitBase->active, unitGained = unitFraction - m_unitBase->fraction;
        if (unitWarm && unitGained > 0.01 && unitSpent > 0 && weight > 0) {
            // The unit's own rate, trusted more as it goes (wholly from a fifth of it on): its
            // first frames only fill the encoder's queues.
            const double own = unitSpent / (unitGained * weight);
            unitPerWeight = perWeight + (own - perWeight) * std::min(1.0, unitGained / kOwnRateTrusted);
        }
        const double later = std::max(0.0, m_total - m_done - weight);
        r.remainingSeconds = static_cast<int>(std::lround(weight * (1.0 - unitFraction) * unitPerWeight + later * perWeight));
    }
    m_lastReport = now;
    m_lastPercent = r.percent;
    return r;
}

void ProgressMeter::NextUnit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_unit < m_weights.size())
        m_done += m_weights[m_unit];
    ++m_unit;
    m_unitFirst.reset();
    m_unitBase.reset();
}

ProgressMeter::Report ProgressMeter::Finished()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastPercent = 100;
    return Report{100, 0};
}

void ProgressMeter::Pause(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pausedSince)
        m_pausedSince = now;
}

void ProgressMeter::Resume(Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pausedSince) {
        m_pausedTotal += now - *m_pausedSince;
        m_pausedSince.reset();
    }
}

}  // namespace Tavrin::Runner
