#pragma once
// Writes the erased spans into the item's cut filter and keeps a history of them. A
// controller made for an item that already carries a cut continues from it. GUI thread.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutController.h"

#include <memory>

namespace Tavrin::Converter::Entities {
class IItem;
}

namespace Tavrin::Converter::Adapters {

class CutController : public UseCases::ICutController {
public:
    static constexpr std::int64_t MIN_ERASE_INTERVAL = 4200;

    explicit CutController(std::shared_ptr<Entities::IItem> item);
    ~CutController() override;

    void RegisterEventHandler(UseCases::ICutControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICutControllerObserver* observer) override;
    void IntervalsErased(const std::vector<Interval>& spans) override;
    void UndoIntervalErased() override;
    void RedoIntervalErased() override;
    std::int64_t GetMinEraseInterval() const override { return MIN_ERASE_INTERVAL; }
    std::vector<Interval> GetDeletedIntervals() const override;
    void Reset() override;
    void ClearHistory() override;

    // The history and how much of it is in effect, for the editor's own checks.
    std::vector<Interval> GetHistory() const;
    std::size_t GetHistoryPosition() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
