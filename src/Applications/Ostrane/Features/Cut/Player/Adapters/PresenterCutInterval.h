#pragma once
// One fragment as the timeline shows it: the fragment and whether it is selected.
#include "Transcoder/CutInterval.h"

namespace Tavrin::Converter::Adapters {

struct PresenterCutInterval {
    bool selected = false;
    Entities::CutInterval interval{0, Entities::CutInterval::NOPTS, Entities::CutInterval::NOPTS, false, false};

    PresenterCutInterval() = default;
    PresenterCutInterval(bool s, const Entities::CutInterval& i) : selected(s), interval(i) {}

    bool IsEmpty() const { return interval.start == interval.end; }
    bool IsValid() const { return interval.IsValid(); }
    std::int64_t GetDuration() const { return interval.end - interval.start; }
    operator Entities::CutInterval() const { return interval; }

    friend bool operator==(const PresenterCutInterval& a, const PresenterCutInterval& b)
    {
        return a.selected == b.selected && a.interval == b.interval;
    }
    friend bool operator!=(const PresenterCutInterval& a, const PresenterCutInterval& b) { return !(a == b); }
};

}  // namespace Tavrin::Converter::Adapters
