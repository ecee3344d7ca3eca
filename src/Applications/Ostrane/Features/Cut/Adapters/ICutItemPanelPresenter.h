/*
 * Declares both directions of the traffic with the segment list. Commands that add items or change
 * their state, progress and controls go in through the presenter, and the user's actions come back
 * through the observer, with the same index naming the fragment both ways.
 */
#pragma once
// The segment list beside the player, addressed by fragment index. GUI thread.
#include "Core/EventHandlerList.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"

#include <cstdint>

namespace Tavrin::Converter::Adapters {

class ICutItemPanelPresenterObserver;

class ICutItemPanelPresenter : public Core::EventPublisher<ICutItemPanelPresenterObserver> {
public:
    // The values are fixed and the enum is unscoped, so they convert silently to int; renumbering
    // would affect any code that handles them as numbers.
    enum IntervalState : std::int32_t { Active = 0, Deleted = 1, Saving = 2, Saved = 3 };
    enum CutItemControl : std::int32_t { SaveButton = 0, DeleteButton = 1, RestoreButton = 2 };

    virtual void AddCutItem(const std::uint32_t& index, const std::int64_t& start, const std::int64_t& end) = 0;
    virtual void SetCutItemState(const std::uint32_t& index, const IntervalState& state) = 0;
    virtual void SetCutItemSaveProgress(const std::uint32_t& index, int percent) = 0;
    virtual void SetCutItemSelected(const std::uint32_t& index) = 0;
    virtual void SetCutItemControlEnabled(const std::uint32_t& index, CutItemControl control, bool enabled) = 0;
    virtual UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const = 0;
    virtual void SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode) = 0;
    virtual void Clear() = 0;
    // Acts on a single row, whereas the next two calls take no index and apply to the list and the
    // panel controls as a whole.
    virtual void SetDelegateEnabled(const std::uint32_t& index, bool enabled) = 0;
    virtual void SetCollectionEnabled(bool enabled) = 0;
    virtual void SetPanelControlsEnabled(bool enabled) = 0;
};

// Every handler is pure virtual, so an observer must define all five, leaving empty those it does
// not need, as CutStatisticsSubscription does for three.
class ICutItemPanelPresenterObserver {
public:
    virtual void OnCutIntervalSelected(const std::uint32_t& index) = 0;
    virtual void OnDeleteInterval(const std::uint32_t& index) = 0;
    virtual void OnSaveInterval(const std::uint32_t& index) = 0;
    virtual void OnRestoreInterval(const std::uint32_t& index) = 0;
    virtual void OnAbortSaveInterval(const std::uint32_t& index) = 0;
    virtual ~ICutItemPanelPresenterObserver() = default;
};

}  // namespace Tavrin::Converter::Adapters
