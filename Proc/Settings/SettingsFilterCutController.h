#pragma once
// The item's cut: an ordered list of intervals, each erasing or keeping [start, end) of
// the source. Later entries override earlier ones where they overlap; time covered by no
// entry is kept. So (0, whole, erase) + (0, whole, keep) erases nothing and
// (0, whole, erase) + (a, b, keep) keeps only [a, b). Times are µs; an entry's times are
// filter times, item time = filter time - offset. An offset given as NOPTS is stored as 0.
// An end at or after WHOLE_ITEM reaches to the end of the item, however long it is.
#include "Proc/Settings/Settings.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace Tavrin::Proc {

class SettingsFilterCutController : public SettingsT<SettingsFilterCutController> {
public:
    static constexpr const char* CLASS_ID = "$$CUT_CONTROLLER$$";
    static constexpr int64_t NOPTS = std::numeric_limits<int64_t>::min();
    // 30 days: stands for "the whole item" as an end.
    static constexpr int64_t WHOLE_ITEM = 2592000000000LL;
    static constexpr int64_t NO_END = std::numeric_limits<int64_t>::max();

    struct Interval {
        int64_t start = 0;
        int64_t end = 0;
        int64_t offset = 0;
        bool erase = false;

        bool operator==(const Interval& o) const
        {
            return start == o.start && end == o.end && offset == o.offset && erase == o.erase;
        }
        bool operator!=(const Interval& o) const { return !(*this == o); }
    };

    // A kept stretch of the source in item time; end may be NO_END.
    struct Span {
        int64_t start = 0;
        int64_t end = 0;

        bool operator==(const Span& o) const { return start == o.start && end == o.end; }
        bool operator!=(const Span& o) const { return !(*this == o); }
    };

    SettingsFilterCutController() = default;
    explicit SettingsFilterCutController(std::vector<Interval> intervals);

    // True when the list erases some part of the item.
    bool IsEnabled() const;
    bool IsEmpty() const override { return !IsEnabled(); }

    // The entries as given, in order.
    const std::vector<Interval>& GetIntervals() const { return m_intervals; }
    // Appends an entry; an empty or reversed span changes nothing.
    void AddInterval(int64_t start, int64_t end, int64_t offset, bool erase);
    // Rebuilds the optimised list. Every change already does this; kept for callers that
    // build a list and want to say it is complete.
    void UpdateOptimizedList();
    // The effect of the entries from 0 on, in item time: ordered, disjoint, alternating
    // erase and keep entries with offset 0; time after the last one is kept. Unlike the raw
    // entries, its erase entries are exactly the erased stretches.
    const std::vector<Interval>& GetOptimizedList() const { return m_optimized; }
    // The kept stretches in item time, ordered and disjoint; the last may end at NO_END.
    const std::vector<Span>& GetKeptSpans() const { return m_kept; }

    // Output time -> source time: the source point shown at output time result. A result
    // at or beyond the end of the kept time gives the end of the last span, a negative one
    // the start of the first; 0 when nothing is kept.
    int64_t Result2Source(int64_t result) const;
    // Source time -> output time; a source time inside an erased stretch maps to where
    // the next kept span starts in the output.
    int64_t Source2Result(int64_t source) const;
    // Output duration of a source lasting sourceDuration µs.
    int64_t GetResultDuration(int64_t sourceDuration) const;
    // Keeps only the first duration µs of the output: erases from there to the end of the
    // item (sourceEnd, or WHOLE_ITEM when that is later).
    void CutToDuration(int64_t duration, int64_t sourceEnd);

    bool operator==(const SettingsFilterCutController& o) const { return m_intervals == o.m_intervals; }

private:
    std::vector<Interval> m_intervals;
    std::vector<Interval> m_optimized;
    std::vector<Span> m_kept{{0, NO_END}};
};

}  // namespace Tavrin::Proc
