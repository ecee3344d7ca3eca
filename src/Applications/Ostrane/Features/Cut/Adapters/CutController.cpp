/*
 * Turns erased time spans into a cut filter record on the item, with undo and redo. Two lists work
 * together: erased holds the spans to be written, while history and position hold the edits made
 * through this controller in order. Each edit changes these lists first, then RefreshCoreIntervals
 * rebuilds the whole record from erased, and finally observers hear the resulting duration. The
 * record is replaced, not patched, so erased must be complete before a refresh.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutController.h"

#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutControllerFactory.h"

#include "Proc/Settings/SettingsFilterCutController.h"
#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItem.h"

#include <algorithm>
#include <typeinfo>

namespace Tavrin::Converter::Adapters {

namespace {

using Cut = Proc::SettingsFilterCutController;
using Interval = UseCases::ICutController::Interval;
using Status = UseCases::ICutController::Status;

// Gives null when the item has no model or no record under the cut id. A record of another type
// under that id throws std::bad_cast instead of passing for an item without a cut.
std::shared_ptr<const Cut> ReadFilter(const Entities::IItem& item)
{
    const auto model = item.GetModelItemWithStreams();
    if (!model)
        return nullptr;
    const auto record = model->GetItemSettings(Cut::CLASS_ID);
    if (!record)
        return nullptr;
    auto cut = std::dynamic_pointer_cast<const Cut>(record);
    if (!cut)
        throw std::bad_cast();
    return cut;
}

}  // namespace

struct CutController::Impl {
    std::vector<Interval> history;
    // Entries before position are in effect, entries from it onward can be redone; it runs from 0
    // to history.size().
    std::size_t position = 0;
    std::shared_ptr<Entities::IItem> item;
    // Can hold spans that history lacks, namely those read from a cut the item already carried.
    std::vector<Interval> erased;
    Core::EventHandlerList<UseCases::ICutControllerObserver> observers;

    // A missing item, a missing filter and a disabled filter all read as nothing erased.
    std::vector<Interval> ReadErased() const
    {
        std::vector<Interval> spans;
        if (!item)
            return spans;
        const auto cut = ReadFilter(*item);
        if (!cut || !cut->IsEnabled())
            return spans;
        // The optimised list holds exactly the erased stretches in item time (offset 0),
        // whereas the raw entries also hold the base pair's erase-all entry.
        for (const auto& e : cut->GetOptimizedList())
            if (e.erase)
                spans.push_back({e.start, e.end == Cut::NO_END ? Cut::WHOLE_ITEM : e.end, e.offset});
        return spans;
    }

    // Fills only erased, not history, so spans found in the item survive later edits but cannot be
    // undone here. A list that already has entries is left alone, or its spans would be doubled.
    void RestoreHistoryFromEffect()
    {
        if (erased.empty())
            erased = ReadErased();
    }

    // A new edit drops whatever could still be redone: with A, B, C and position 1 after two
    // undos, adding D leaves A, D and position 2.
    void AddToHistory(const Interval& span)
    {
        if (!history.empty() && position < history.size())
            history.erase(history.begin() + static_cast<std::ptrdiff_t>(position), history.end());
        history.push_back(span);
        position = history.size();
    }

    // Removes the filter and writes every erased span into a fresh one over the base pair,
    // which erases nothing by itself.
    void RefreshCoreIntervals()
    {
        if (!item || !item->IsValid())
            return;
        const auto model = item->GetModelItemWithStreams();
        if (!model)
            return;
        ReadFilter(*item);  // a record of another kind is refused before anything is written
        // Removal comes before the empty check, so undoing the last span leaves the item with no
        // cut record at all.
        model->RemoveItemSettings(Cut::CLASS_ID);
        if (erased.empty())
            return;
        auto cut = std::make_shared<Cut>(std::vector<Cut::Interval>{{0, Cut::WHOLE_ITEM, Cut::NOPTS, true},
                                                                    {0, Cut::WHOLE_ITEM, Cut::NOPTS, false}});
        cut->UpdateOptimizedList();
        for (const auto& span : erased)
            cut->AddInterval(span.start, span.end, Cut::NOPTS, true);
        model->SetItemSettings(cut);
    }

    // NOPTS stands for the duration when there is no item.
    std::int64_t Duration() const { return item ? item->GetDestinationDuration(false) : Cut::NOPTS; }
};

CutController::CutController(std::shared_ptr<Entities::IItem> item) : m_impl(MakePropagateConst<Impl>())
{
    m_impl->item = std::move(item);
}

CutController::~CutController() = default;

void CutController::RegisterEventHandler(UseCases::ICutControllerObserver* observer) { m_impl->observers.Add(observer); }
void CutController::UnregisterEventHandler(UseCases::ICutControllerObserver* observer) { m_impl->observers.Remove(observer); }

void CutController::IntervalsErased(const std::vector<Interval>& spans)
{
    if (!m_impl->item) {
        m_impl->observers.Execute(&UseCases::ICutControllerObserver::OnIntervalsErased, Status::NoItem, spans, Cut::NOPTS,
                                  Cut::NOPTS);
        return;
    }
    // Has to run before the new spans are added; otherwise erased would no longer be empty, the
    // item's earlier cuts would not be read, and the refresh would drop them.
    m_impl->RestoreHistoryFromEffect();
    for (const auto& span : spans) {
        m_impl->erased.push_back(span);
        m_impl->AddToHistory(span);
    }
    // Read before the refresh, because afterwards the item already answers with the shortened
    // duration.
    const std::int64_t before = m_impl->Duration();
    m_impl->RefreshCoreIntervals();
    const std::int64_t after = m_impl->Duration();
    m_impl->observers.Execute(&UseCases::ICutControllerObserver::OnIntervalsErased, Status::Applied, spans, before, after);
}

void CutController::UndoIntervalErased()
{
    // Nothing recorded: nothing to take back, but observers still hear the duration.
    if (m_impl->position > 0) {
        // position is one past the last entry in effect, so stepping back first gives its index:
        // with position 2 the entry undone is history[1]. It stays in history for redo.
        --m_impl->position;
        const Interval undone = m_impl->history[m_impl->position];
        auto& erased = m_impl->erased;
        // Matches on start and end alone, so the offset plays no part and equal duplicates go
        // together.
        erased.erase(std::remove_if(erased.begin(), erased.end(),
                                    [&](const Interval& i) { return i.start == undone.start && i.end == undone.end; }),
                     erased.end());
        m_impl->RefreshCoreIntervals();
    }
    m_impl->observers.Execute(&UseCases::ICutControllerObserver::OnUndoIntervalErased, Status::Applied, m_impl->Duration());
}

void CutController::RedoIntervalErased()
{
    if (m_impl->position < m_impl->history.size()) {
        m_impl->erased.push_back(m_impl->history[m_impl->position]);
        ++m_impl->position;
        m_impl->RefreshCoreIntervals();
    }
    m_impl->observers.Execute(&UseCases::ICutControllerObserver::OnRedoIntervalErased, Status::Applied, m_impl->Duration());
}

// Reads the item's filter, not the erased list, and replaces the offsets with NOPTS, so callers
// get plain start and end times.
std::vector<CutController::Interval> CutController::GetDeletedIntervals() const
{
    auto spans = m_impl->ReadErased();
    for (auto& s : spans)
        s.offset = Cut::NOPTS;
    return spans;
}

// Forgets the edits and takes the record off the item, whatever its type, as ReadFilter is not
// consulted. Observers are not told.
void CutController::Reset()
{
    ClearHistory();
    if (m_impl->item && m_impl->item->IsValid())
        if (const auto model = m_impl->item->GetModelItemWithStreams())
            model->RemoveItemSettings(Cut::CLASS_ID);
}

// Leaves the item's filter in place. As erased is now empty, the next IntervalsErased reads the
// existing spans back, but they can no longer be undone.
void CutController::ClearHistory()
{
    m_impl->history.clear();
    m_impl->erased.clear();
    m_impl->position = 0;
}

std::vector<CutController::Interval> CutController::GetHistory() const { return m_impl->history; }
std::size_t CutController::GetHistoryPosition() const { return m_impl->position; }

}  // namespace Tavrin::Converter::Adapters

namespace Tavrin::Converter::UseCases {

std::shared_ptr<ICutController> CutControllerFactory::CreateCutController(const std::shared_ptr<Entities::IItem>& item)
{
    return std::make_shared<Adapters::CutController>(item);
}

}  // namespace Tavrin::Converter::UseCases
