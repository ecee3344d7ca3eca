/*
 * Turns a list of keep and erase intervals into the spans of an item that survive, and maps times
 * between source and output. The raw intervals are kept in the order they were added, and each
 * change rebuilds a merged list and the kept spans from them. The mapping methods read only the
 * kept spans. For example, erasing 10..20 leaves 0..10 and 20 to the end, so output time 15 is
 * source time 25.
 */
#include "Proc/Settings/SettingsFilterCutController.h"

#include <algorithm>
#include <utility>

namespace Tavrin::Proc {

namespace {

using Interval = SettingsFilterCutController::Interval;
using Span = SettingsFilterCutController::Span;

int64_t SaturatingSub(int64_t a, int64_t b)
{
    int64_t r = 0;
    // Overflow with a positive b means the result is too low, otherwise too high; it is pinned to
    // the matching limit instead of wrapping round.
    if (__builtin_sub_overflow(a, b, &r))
        return b > 0 ? SettingsFilterCutController::NOPTS : SettingsFilterCutController::NO_END;
    return r;
}

int64_t ItemStart(const Interval& i)
{
    return std::max<int64_t>(0, SaturatingSub(i.start, i.offset));
}

int64_t ItemEnd(const Interval& i)
{
    // An open end is tested before the offset is subtracted, since shifting it would turn it into
    // an ordinary finite time.
    if (i.end >= SettingsFilterCutController::WHOLE_ITEM)
        return SettingsFilterCutController::NO_END;
    return std::max<int64_t>(0, SaturatingSub(i.end, i.offset));
}

Interval Normalized(Interval i)
{
    // An unset offset means no shift; used as a number, it would distort both ends.
    if (i.offset == SettingsFilterCutController::NOPTS)
        i.offset = 0;
    return i;
}

}  // namespace

SettingsFilterCutController::SettingsFilterCutController(std::vector<Interval> intervals)
{
    m_intervals.reserve(intervals.size());
    for (const auto& i : intervals)
        if (i.start < i.end)
            m_intervals.push_back(Normalized(i));
    UpdateOptimizedList();
}

bool SettingsFilterCutController::IsEnabled() const
{
    // Asks the merged list, so an erase that lies wholly before the item or was later overridden
    // by a keep does not count.
    return std::any_of(m_optimized.begin(), m_optimized.end(), [](const Interval& i) { return i.erase; });
}

void SettingsFilterCutController::AddInterval(int64_t start, int64_t end, int64_t offset, bool erase)
{
    if (start >= end)
        return;
    m_intervals.push_back(Normalized({start, end, offset, erase}));
    UpdateOptimizedList();
}

void SettingsFilterCutController::UpdateOptimizedList()
{
    // Elementary stretches between all boundaries; the last entry covering one decides.
    std::vector<int64_t> bounds{0};
    for (const auto& i : m_intervals) {
        bounds.push_back(ItemStart(i));
        bounds.push_back(ItemEnd(i));
    }
    std::sort(bounds.begin(), bounds.end());
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

    m_optimized.clear();
    for (size_t b = 0; b + 1 < bounds.size(); ++b) {
        const int64_t from = bounds[b];
        const int64_t to = bounds[b + 1];
        bool erase = false;
        // No early exit, because later intervals override earlier ones: erasing 0..100 and then
        // keeping 40..60 leaves 40..60 and everything from 100 on.
        for (const auto& i : m_intervals)
            if (ItemStart(i) <= from && to <= ItemEnd(i))
                erase = i.erase;
        if (!m_optimized.empty() && m_optimized.back().erase == erase && m_optimized.back().end == from)
            m_optimized.back().end = to;
        else
            m_optimized.push_back({from, to, 0, erase});
    }

    m_kept.clear();
    int64_t keptFrom = 0;
    for (const auto& i : m_optimized) {
        if (!i.erase)
            continue;
        if (keptFrom < i.start)
            m_kept.push_back({keptFrom, i.start});
        keptFrom = i.end;
    }
    // Time after the last boundary is kept, unless an erase ran to NO_END.
    if (keptFrom < NO_END)
        m_kept.push_back({keptFrom, NO_END});
}

int64_t SettingsFilterCutController::Result2Source(int64_t result) const
{
    if (m_kept.empty())
        return 0;
    if (result <= 0)
        return m_kept.front().start;
    int64_t before = 0;  // output time before the current span
    for (const auto& span : m_kept) {
        const int64_t length = span.end - span.start;
        // Strictly less, so an output time exactly on a cut goes to the start of the next span: in
        // the example, 10 gives 20, not 10.
        if (result - before < length)
            return span.start + (result - before);
        before += length;
    }
    return m_kept.back().end;
}

int64_t SettingsFilterCutController::Source2Result(int64_t source) const
{
    int64_t before = 0;
    for (const auto& span : m_kept) {
        // A source time inside a cut collapses to the output time of the cut: 15 gives 10.
        if (source < span.start)
            return before;
        if (source < span.end)
            return before + (source - span.start);
        before += span.end - span.start;
    }
    return before;
}

int64_t SettingsFilterCutController::GetResultDuration(int64_t sourceDuration) const
{
    return sourceDuration <= 0 ? 0 : Source2Result(sourceDuration);
}

void SettingsFilterCutController::CutToDuration(int64_t duration, int64_t sourceEnd)
{
    const int64_t from = Result2Source(std::max<int64_t>(0, duration));
    // The end is at least WHOLE_ITEM, so the erase is open-ended. Added last, it overrides earlier
    // keeps: cutting the example to 15 erases from 25 on.
    AddInterval(from, std::max(sourceEnd, WHOLE_ITEM), NOPTS, true);
}

}  // namespace Tavrin::Proc
