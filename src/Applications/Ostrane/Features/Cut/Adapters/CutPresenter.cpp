/*
 * Mediates between the timeline, the segment list and the cut use case, holding the one list of
 * fragments they share. Impl observes both views: a change in either updates fragments, is passed
 * to the other view and is reported upward as plain intervals. Marker drags hold the reports back
 * until the drag ends. A save locks the controls in OnSaveInterval, and SaveIntervalCompleted or
 * one of the abort paths unlocks them. Timeline and panel may each be null, and the calls meant
 * for them are then skipped.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutPresenter.h"

#include "src/Applications/Ostrane/Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelinePresenter.h"

namespace Tavrin::Converter::Adapters {

using Entities::CutInterval;
using Observer = UseCases::ICutPresenterEventObserver;
using State = ICutItemPanelPresenter::IntervalState;

struct CutPresenter::Impl : ITimelinePresenterEventObserver, ICutItemPanelPresenterObserver {
    std::shared_ptr<ITimelinePresenter> timeline;
    std::shared_ptr<ICutItemPanelPresenter> panel;
    std::int64_t minTime = 0;
    std::int64_t maxTime = 0;
    std::int64_t minCut = 0;
    std::int64_t maxCut = 0;
    std::vector<PresenterCutInterval> fragments;
    // The fragment of the latest save request; progress, completion and AbortIntervalsSaving carry
    // no index of their own and rely on it.
    std::uint32_t savingIndex = 0;
    Core::EventHandlerList<Observer> observers;
    // True between drag start and finish; fragments keeps following the timeline meanwhile, but
    // Report is held back.
    bool dragging = false;

    static State RowState(const CutInterval& c)
    {
        // Deletion wins over saving, so a fragment that is both shows as deleted.
        if (c.deleted)
            return State::Deleted;
        return c.saved ? State::Saved : State::Active;
    }

    void RebuildSegmentList()
    {
        if (!panel)
            return;
        panel->Clear();
        for (const auto& f : fragments)
            panel->AddCutItem(f.interval.index, f.interval.start, f.interval.end);
        // A second pass, once all rows exist, because selecting a row also unchecks the others,
        // and a Saved state selects its row.
        for (const auto& f : fragments) {
            if (f.selected)
                panel->SetCutItemSelected(f.interval.index);
            panel->SetCutItemState(f.interval.index, RowState(f.interval));
        }
    }

    void UpdateEraseButtons(const std::vector<PresenterCutInterval>& list)
    {
        if (!panel)
            return;
        // The timeline decides once for the whole list whether erasing is possible; without a
        // timeline every delete button is disabled.
        const bool canErase = timeline && timeline->CanEraseInterval();
        for (const auto& f : list)
            panel->SetCutItemControlEnabled(f.interval.index, ICutItemPanelPresenter::DeleteButton,
                                            !f.interval.deleted && canErase);
    }

    // Converts each entry to a bare CutInterval, leaving out the selection, which matters only to
    // the views.
    std::vector<CutInterval> Plain() const { return {fragments.begin(), fragments.end()}; }

    void Report() { observers.Execute(&Observer::OnCutIntervalsChanged, Plain()); }

    // The pointer refers into fragments and lasts only until that list is next replaced or
    // cleared.
    PresenterCutInterval* Find(std::uint32_t index)
    {
        for (auto& f : fragments)
            if (f.interval.index == index)
                return &f;
        return nullptr;
    }

    void EnableAll(bool on)
    {
        if (panel) {
            panel->SetCollectionEnabled(on);
            panel->SetPanelControlsEnabled(on);
        }
        if (timeline)
            timeline->SetMarkerControlsEnabled(on);
    }

    // Timeline
    void OnCutIntervalsChanged(const std::vector<PresenterCutInterval>& list) override
    {
        // Stops an echo: a timeline that reports back the list it was just given causes no second
        // report. An empty list always goes on, so clearing reaches the panel and observers.
        if (!list.empty() && list == fragments)
            return;
        // Rows are rebuilt only when fragments were added or removed. Moving a marker keeps the
        // count, so the rows stay in place during a drag and get their new times when it finishes.
        const bool countChanged = list.size() != fragments.size();
        fragments = list;
        if (countChanged)
            RebuildSegmentList();
        if (panel)
            for (const auto& f : fragments)
                if (f.selected)
                    panel->SetCutItemSelected(f.interval.index);
        UpdateEraseButtons(fragments);
        if (!dragging)
            Report();
    }
    // Changes only how the rows look; fragments is not touched and nothing is reported from here.
    void OnCutRequested(const std::vector<PresenterCutInterval>& deleted) override
    {
        if (panel)
            for (const auto& f : deleted)
                panel->SetCutItemState(f.interval.index, State::Deleted);
        UpdateEraseButtons(deleted);
    }
    void OnDragCutMarkerStarted() override { dragging = true; }
    void OnDragCutMarkerFinished() override
    {
        RebuildSegmentList();
        UpdateEraseButtons(fragments);
        if (dragging) {
            // Report runs while dragging is still true, so a timeline change caused by an observer
            // updates fragments without a nested report.
            Report();
            dragging = false;
        }
    }
    void OnCutMarkerRemoved() override {}
    void OnStopPlay() override { observers.Execute(&Observer::OnStopPlay); }

    // Segment list
    void OnCutIntervalSelected(const std::uint32_t& index) override
    {
        // Loops over a copy, because moving the playback marker may make the timeline call back
        // and replace fragments.
        if (timeline)
            for (const auto& f : std::vector<PresenterCutInterval>(fragments))
                if (f.interval.index == index)
                    timeline->SetPlaybackMarkerPosition(f.interval.start);
        UpdateEraseButtons(fragments);
    }
    void SetDeleted(std::uint32_t index, bool deleted)
    {
        auto* f = Find(index);
        if (!f)
            return;
        // Stored in fragments before the timeline gets the list, so an echo compares equal in
        // OnCutIntervalsChanged. The pointer f is not used after the timeline calls, which could
        // replace the list.
        f->interval.deleted = deleted;
        if (panel)
            panel->SetCutItemState(index, deleted ? State::Deleted : State::Active);
        if (timeline) {
            timeline->SetCutIntervals(fragments);
            timeline->UpdateCutControlsState();
        }
        UpdateEraseButtons(fragments);
        Report();
    }
    void OnDeleteInterval(const std::uint32_t& index) override { SetDeleted(index, true); }
    void OnRestoreInterval(const std::uint32_t& index) override { SetDeleted(index, false); }
    void OnSaveInterval(const std::uint32_t& index) override
    {
        const auto* f = Find(index);
        if (!f)
            return;
        // Noted before the observers run, as a save they start may report progress at once.
        savingIndex = index;
        if (panel) {
            panel->SetCutItemSelected(index);
            panel->SetCutItemState(index, State::Saving);
            panel->SetCollectionEnabled(false);
            // Has to follow the disabling of the collection: the row being saved stays usable, so
            // that its abort button can still be pressed.
            panel->SetDelegateEnabled(savingIndex, true);
            panel->SetPanelControlsEnabled(false);
        }
        if (timeline)
            timeline->SetMarkerControlsEnabled(false);
        observers.Execute(&Observer::OnSaveInterval, std::vector<CutInterval>{f->interval});
    }
    // The user's abort from a row: controls are unlocked, the row returns to its earlier look and
    // the use case is told. AbortIntervalsSaving is the opposite direction and notifies no
    // observer itself.
    void OnAbortSaveInterval(const std::uint32_t& index) override
    {
        // A cancelled save replaces nothing: a file saved before is still there.
        const auto* f = Find(index);
        EnableAll(true);
        if (panel)
            panel->SetCutItemState(index, f ? RowState(f->interval) : State::Active);
        observers.Execute(&Observer::OnAbortSaveInterval);
        Report();
    }
};

CutPresenter::CutPresenter(std::shared_ptr<ITimelinePresenter> timeline, std::shared_ptr<ICutItemPanelPresenter> panel)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->timeline = std::move(timeline);
    m_impl->panel = std::move(panel);
    // Registered last, when both views are stored in Impl, so a callback finds it complete.
    if (m_impl->timeline)
        m_impl->timeline->RegisterEventHandler(m_impl.get());
    if (m_impl->panel)
        m_impl->panel->RegisterEventHandler(m_impl.get());
}

// The views are shared and may outlive this object; they hold a raw pointer to Impl that must be
// taken back before it is destroyed.
CutPresenter::~CutPresenter()
{
    if (m_impl->timeline)
        m_impl->timeline->UnregisterEventHandler(m_impl.get());
    if (m_impl->panel)
        m_impl->panel->UnregisterEventHandler(m_impl.get());
}

void CutPresenter::RegisterEventHandler(Observer* o) { m_impl->observers.Add(o); }
void CutPresenter::UnregisterEventHandler(Observer* o) { m_impl->observers.Remove(o); }

// The bounds are kept here as well as passed on, so the getters answer even without a timeline;
// the cut interval limits below work the same way.
void CutPresenter::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    m_impl->minTime = min;
    m_impl->maxTime = max;
    if (m_impl->timeline)
        m_impl->timeline->SetTimeBounds(min, max);
}

std::int64_t CutPresenter::GetMinTime() const { return m_impl->minTime; }
std::int64_t CutPresenter::GetMaxTime() const { return m_impl->maxTime; }
std::int64_t CutPresenter::GetMinCutInterval() const { return m_impl->minCut; }
std::int64_t CutPresenter::GetMaxCutInterval() const { return m_impl->maxCut; }

void CutPresenter::SetMinCutInterval(std::int64_t d)
{
    m_impl->minCut = d;
    if (m_impl->timeline)
        m_impl->timeline->SetMinCutInterval(d);
}

void CutPresenter::SetMaxCutInterval(std::int64_t d)
{
    m_impl->maxCut = d;
    if (m_impl->timeline)
        m_impl->timeline->SetMaxCutInterval(d);
}

UseCases::CutIntervalsSaveMode CutPresenter::GetIntervalsSaveMode() const
{
    return m_impl->panel ? m_impl->panel->GetIntervalsSaveMode() : UseCases::CutIntervalsSaveMode::SingleFile;
}

void CutPresenter::SetIntervalsSaveMode(UseCases::CutIntervalsSaveMode mode)
{
    if (m_impl->panel)
        m_impl->panel->SetIntervalsSaveMode(mode);
}

// Replaces the whole list on behalf of the caller, so it makes no report of its own. The timeline
// gets a copy, which stays intact if it calls back and fragments is reassigned.
void CutPresenter::SetCutIntervals(const std::vector<CutInterval>& intervals)
{
    m_impl->fragments.clear();
    for (const auto& c : intervals)
        m_impl->fragments.emplace_back(false, c);
    if (m_impl->timeline)
        m_impl->timeline->SetCutIntervals(std::vector<PresenterCutInterval>(m_impl->fragments));
    m_impl->RebuildSegmentList();
    m_impl->UpdateEraseButtons(m_impl->fragments);
}

void CutPresenter::SetCutItemSaveProgress(int percent)
{
    if (m_impl->panel)
        m_impl->panel->SetCutItemSaveProgress(m_impl->savingIndex, percent);
}

void CutPresenter::SaveIntervalCompleted()
{
    m_impl->EnableAll(true);
    if (m_impl->panel)
        m_impl->panel->SetCutItemState(m_impl->savingIndex, State::Saved);
    m_impl->observers.Execute(&Observer::OnIntervalSaved, m_impl->savingIndex);
    // Looked up only after OnIntervalSaved, since an observer may have changed the list. The flag
    // is set before Report and the rebuild, so both see the fragment as saved; if it has gone, the
    // rest still runs.
    if (auto* f = m_impl->Find(m_impl->savingIndex))
        f->interval.saved = true;
    m_impl->Report();
    if (m_impl->timeline)
        m_impl->timeline->SetCutIntervals(std::vector<PresenterCutInterval>(m_impl->fragments));
    m_impl->RebuildSegmentList();
}

// For a save ended from the use case's side: the row goes back to deleted, saved or active
// according to its fragment, or to active if the fragment no longer exists.
void CutPresenter::AbortIntervalsSaving()
{
    m_impl->EnableAll(true);
    const auto* f = m_impl->Find(m_impl->savingIndex);
    if (m_impl->panel)
        m_impl->panel->SetCutItemState(m_impl->savingIndex, f ? Impl::RowState(f->interval) : State::Active);
}

void CutPresenter::SetPlaybackState(Entities::IPlayer::State state)
{
    if (m_impl->timeline)
        m_impl->timeline->SetPlaybackState(state);
}

// Empties the list and both views without a report of its own; the time bounds and cut limits are
// kept.
void CutPresenter::Reset()
{
    m_impl->fragments.clear();
    m_impl->savingIndex = 0;
    if (m_impl->timeline)
        m_impl->timeline->ResetCutIntervals();
    if (m_impl->panel)
        m_impl->panel->Clear();
}

void CutPresenter::UpdateEraseIntervalEnabled() { m_impl->UpdateEraseButtons(m_impl->fragments); }

}  // namespace Tavrin::Converter::Adapters
