#pragma once
// The cut editor's presentation hub as the use cases see it: the fragment list as shown,
// the time bounds and the fragment length limits. Notifies synchronously. GUI thread.
#include "Core/EventHandlerList.h"
#include "Transcoder/CutInterval.h"
#include "src/Applications/Ostrane/Features/Cut/Entities/IPlayer.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Converter::UseCases {

// How kept fragments are saved on apply: one file, or one item per fragment.
enum class CutIntervalsSaveMode : std::int32_t { SingleFile = 0, SeparateFiles = 1 };

class ICutPresenterEventObserver;

class ICutPresenter : public Core::EventPublisher<ICutPresenterEventObserver> {
public:
    virtual void SetTimeBounds(std::int64_t min, std::int64_t max) = 0;
    virtual std::int64_t GetMinTime() const = 0;
    virtual std::int64_t GetMaxTime() const = 0;
    virtual std::int64_t GetMinCutInterval() const = 0;
    virtual void SetMinCutInterval(std::int64_t duration) = 0;
    virtual std::int64_t GetMaxCutInterval() const = 0;
    virtual void SetMaxCutInterval(std::int64_t duration) = 0;
    virtual CutIntervalsSaveMode GetIntervalsSaveMode() const = 0;
    virtual void SetIntervalsSaveMode(CutIntervalsSaveMode mode) = 0;
    // Shows the list; observers are not told.
    virtual void SetCutIntervals(const std::vector<Entities::CutInterval>& intervals) = 0;
    virtual void SetCutItemSaveProgress(int percent) = 0;
    virtual void SaveIntervalCompleted() = 0;
    virtual void AbortIntervalsSaving() = 0;
    virtual void SetPlaybackState(Entities::IPlayer::State state) = 0;
    virtual void Reset() = 0;
    virtual void UpdateEraseIntervalEnabled() = 0;
};

class ICutPresenterEventObserver {
public:
    virtual void OnCutIntervalsChanged(const std::vector<Entities::CutInterval>& intervals) = 0;
    // One fragment the user asked to save to a file of its own.
    virtual void OnSaveInterval(const std::vector<Entities::CutInterval>& interval) = 0;
    virtual void OnAbortSaveInterval() = 0;
    virtual void OnStopPlay() = 0;
    virtual void OnIntervalSaved(std::uint32_t index) = 0;
    virtual ~ICutPresenterEventObserver() = default;
};

}  // namespace Tavrin::Converter::UseCases
