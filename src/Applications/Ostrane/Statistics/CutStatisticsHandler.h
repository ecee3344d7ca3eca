#pragma once
// The trim editor's session: what the user did between entering and leaving cut mode, sent
// as one "TRIM_CLOSED" event with the player counters and the editor-wide marks, only when
// something countable happened. The operations are named after the cut editor's
// notifications that feed them; the item's output length and the save mode are read
// through the given functions. GUI thread.
#include "App/Tracking/GeneralTavrinTracker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Tavrin::Converter::Adapters {

class StatisticsHandler {
public:
    using Interval = std::pair<std::int64_t, std::int64_t>;  // start, end in µs
    using Clock = std::function<std::int64_t()>;             // microseconds, monotonic
    struct Sources {
        std::function<std::int64_t()> destinationDuration;  // µs
        std::function<int()> intervalsSaveMode;             // 0 one file, otherwise separate files
        Clock clock;
    };

    explicit StatisticsHandler(Sources sources);
    ~StatisticsHandler();

    void CutSessionStart();
    void CutSessionEnd();
    static void AddTracker(const Tracking::GeneralTavrinTrackerPtr& tracker);
    static void FullScreenChanged(bool fullScreen);

    // Cut buttons.
    void OnAddCutMarkerFromPanel();
    void OnCutRequested();
    // Timeline presenter and its playback marker.
    void OnDragCutMarkerFinished();
    void OnCutMarkerErased();
    void OnAddCutMarkerFromTimeline();
    void OnTimeEditingFinished();
    // Fragment panel.
    void OnDeleteInterval();
    void OnRestoreInterval();
    // Cut controller: the latest erased intervals replace the earlier ones.
    void OnIntervalsErased(const std::vector<Interval>& intervals);
    // Cut presenter.
    void OnCutIntervalsChanged(std::size_t fragments);
    void OnIntervalSaved();
    // Item editor and zoom control.
    void OnReset();
    void OnZoomChanged();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
