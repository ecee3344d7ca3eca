#pragma once
// The only writer of the item's cut filter: erased spans in, the item's output duration
// out. Notifies synchronously on the calling thread (the GUI thread).
#include "Core/EventHandlerList.h"

#include <cstdint>
#include <vector>

namespace Tavrin::Converter::UseCases {

class ICutControllerObserver;

class ICutController : public Core::EventPublisher<ICutControllerObserver> {
public:
    // An erased span in item time. Callers pass NOPTS as offset.
    struct Interval {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t offset = 0;
    };
    // 0: applied to an item; 1: there is no item, nothing was applied.
    enum class Status : std::int32_t { Applied = 0, NoItem = 1 };

    virtual void IntervalsErased(const std::vector<Interval>& spans) = 0;
    virtual void UndoIntervalErased() = 0;
    virtual void RedoIntervalErased() = 0;
    // The shortest span the editor lets the user erase, µs.
    virtual std::int64_t GetMinEraseInterval() const = 0;
    // The spans the item's cut filter erases now, in item time; offsets NOPTS.
    virtual std::vector<Interval> GetDeletedIntervals() const = 0;
    // Forgets history and spans and removes the cut filter from the item.
    virtual void Reset() = 0;
    // Forgets history and spans; the item's cut stays.
    virtual void ClearHistory() = 0;
};

class ICutControllerObserver {
public:
    virtual void OnIntervalsErased(ICutController::Status status, const std::vector<ICutController::Interval>& spans,
                                   std::int64_t durationBefore, std::int64_t durationAfter) = 0;
    virtual void OnUndoIntervalErased(ICutController::Status status, std::int64_t duration) = 0;
    virtual void OnRedoIntervalErased(ICutController::Status status, std::int64_t duration) = 0;
    virtual ~ICutControllerObserver() = default;
};

}  // namespace Tavrin::Converter::UseCases
