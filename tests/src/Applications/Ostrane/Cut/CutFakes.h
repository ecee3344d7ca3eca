/*
 * Lets a test play both neighbours of the cut editor: the views below it and the observers above
 * it. A fake view stores what the editor sets in public members, which the test reads directly,
 * and the test speaks back as the user through Report, ClickUndo, ClickRedo, Tell or AskSave,
 * which pass a call on to the registered observers. The Recording observers sit at the other end
 * and append the calls they receive to lists or counters. Setters that no stored member reflects
 * are empty, so a test cannot tell whether they were called.
 */
#pragma once
// Fakes of the cut editor's collaborators that record what they are told.
#include "src/Applications/Ostrane/Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/IUndoRedoControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelinePresenter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutController.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"

#include <map>
#include <string>
#include <vector>

namespace Tavrin::Test {

using Converter::Entities::CutInterval;

// Echoes every list it is given back as its own report, as the real timeline does.
class FakeTimelinePresenter : public Converter::Adapters::ITimelinePresenter {
public:
    void RegisterEventHandler(Converter::Adapters::ITimelinePresenterEventObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Converter::Adapters::ITimelinePresenterEventObserver* o) override { observers.Remove(o); }
    void SetTimeBounds(std::int64_t, std::int64_t) override {}
    void SetMinCutInterval(std::int64_t) override {}
    void SetMaxCutInterval(std::int64_t) override {}
    void SetViewMode(ViewMode) override {}
    bool IsControlEnabled(Control) const override { return true; }
    void SetControlEnabled(Control, bool) override {}
    void SetCutIntervals(const std::vector<Converter::Adapters::PresenterCutInterval>& list) override
    {
        // Stored before the echo, and as given: if the second of two fragments came selected,
        // shown keeps the second selected while the observers hear of the first. With echo off
        // nothing is reported, and the test sends its own answer through Report.
        shown = list;
        if (!echo)
            return;
        // The real timeline reselects the fragment at the playback marker (at 0: the first).
        auto reselected = list;
        // Clearing each flag first leaves exactly one fragment selected, whatever the list
        // brought. An empty list has no front and is reported empty.
        for (auto& f : reselected)
            f.selected = false;
        if (!reselected.empty())
            reselected.front().selected = true;
        Report(reselected);
    }
    // Reports nothing, whatever echo says, unlike setting an empty list.
    void ResetCutIntervals() override { shown.clear(); }
    void SetMarkerControlsEnabled(bool on) override { markerControls = on; }
    void SetPlaybackState(Converter::Entities::IPlayer::State) override {}
    void SetPlaybackMarkerPosition(std::int64_t p) override { playback = p; }
    bool CanEraseInterval() const override { return canErase; }
    void UpdateCutControlsState() override {}

    // Leaves shown alone, so after a simulated edit shown still holds the last list the editor
    // set, and a test can compare the two.
    void Report(const std::vector<Converter::Adapters::PresenterCutInterval>& list)
    {
        observers.Execute(&Converter::Adapters::ITimelinePresenterEventObserver::OnCutIntervalsChanged, list);
    }

    Core::EventHandlerList<Converter::Adapters::ITimelinePresenterEventObserver> observers;
    std::vector<Converter::Adapters::PresenterCutInterval> shown;
    bool echo = true;
    bool canErase = true;
    bool markerControls = true;
    std::int64_t playback = 0;
};

using SelectingTimeline = FakeTimelinePresenter;

// The maps keep the last value told for each index, while rows keeps each AddCutItem call in
// order, duplicates included.
class FakePanelPresenter : public Converter::Adapters::ICutItemPanelPresenter {
public:
    void RegisterEventHandler(Converter::Adapters::ICutItemPanelPresenterObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Converter::Adapters::ICutItemPanelPresenterObserver* o) override { observers.Remove(o); }
    void AddCutItem(const std::uint32_t& index, const std::int64_t&, const std::int64_t&) override { rows.push_back(index); }
    void SetCutItemState(const std::uint32_t& index, const IntervalState& s) override { states[index] = s; }
    void SetCutItemSaveProgress(const std::uint32_t& index, int p) override { progress[index] = p; }
    void SetCutItemSelected(const std::uint32_t& index) override { selected = index; }
    void SetCutItemControlEnabled(const std::uint32_t& index, CutItemControl c, bool on) override
    {
        // Only the delete button is tracked. An index missing from deleteEnabled was never told
        // about it, which is different from an entry that is false; look it up with find or count,
        // because operator[] would add a false entry.
        if (c == DeleteButton)
            deleteEnabled[index] = on;
    }
    Converter::UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const override { return mode; }
    void SetIntervalsSaveMode(Converter::UseCases::CutIntervalsSaveMode m) override { mode = m; }
    void Clear() override
    {
        // Only rows and states are dropped. progress, deleteEnabled and selected keep their last
        // values, so an entry in them does not show that its row still exists.
        rows.clear();
        states.clear();
    }
    void SetDelegateEnabled(const std::uint32_t&, bool) override {}
    void SetCollectionEnabled(bool on) override { collectionEnabled = on; }
    void SetPanelControlsEnabled(bool) override {}

    Core::EventHandlerList<Converter::Adapters::ICutItemPanelPresenterObserver> observers;
    std::vector<std::uint32_t> rows;
    std::map<std::uint32_t, IntervalState> states;
    std::map<std::uint32_t, int> progress;
    std::map<std::uint32_t, bool> deleteEnabled;
    std::uint32_t selected = 0;
    bool collectionEnabled = true;
    Converter::UseCases::CutIntervalsSaveMode mode = Converter::UseCases::CutIntervalsSaveMode::SingleFile;
};

class FakeUndoRedoControls : public Converter::Adapters::IUndoRedoControls {
public:
    void RegisterEventHandler(Converter::Adapters::IUndoRedoControlsObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(Converter::Adapters::IUndoRedoControlsObserver* o) override { observers.Remove(o); }
    // A control that was never set counts as disabled. The count check comes first because at()
    // throws on a missing key, and operator[] cannot be used in a const method.
    bool IsControlEnabled(Control c) const override { return enabled.count(c) && enabled.at(c); }
    void SetControlEnabled(Control c, bool on) override { enabled[c] = on; }
    // Fires even when the control is disabled, so a test that cares about the button's state has
    // to ask IsControlEnabled itself.
    void ClickUndo() { observers.Execute(&Converter::Adapters::IUndoRedoControlsObserver::OnUndo); }
    void ClickRedo() { observers.Execute(&Converter::Adapters::IUndoRedoControlsObserver::OnRedo); }

    Core::EventHandlerList<Converter::Adapters::IUndoRedoControlsObserver> observers;
    std::map<Control, bool> enabled;
};

// Each call adds one entry, so the size of reports or saves is the number of calls and the back is
// the latest list.
struct RecordingCutPresenterObserver : Converter::UseCases::ICutPresenterEventObserver {
    void OnCutIntervalsChanged(const std::vector<CutInterval>& list) override { reports.push_back(list); }
    void OnSaveInterval(const std::vector<CutInterval>& list) override { saves.push_back(list); }
    void OnAbortSaveInterval() override { ++aborts; }
    void OnStopPlay() override { ++stops; }
    void OnIntervalSaved(std::uint32_t index) override { saved.push_back(index); }

    std::vector<std::vector<CutInterval>> reports;
    std::vector<std::vector<CutInterval>> saves;
    std::vector<std::uint32_t> saved;
    int aborts = 0;
    int stops = 0;
};

// All three callbacks write to one list, which keeps their order relative to each other: an erase
// followed by an undo reads "erased", "undo".
struct RecordingCutControllerObserver : Converter::UseCases::ICutControllerObserver {
    using Status = Converter::UseCases::ICutController::Status;
    void OnIntervalsErased(Status s, const std::vector<Converter::UseCases::ICutController::Interval>&, std::int64_t before,
                           std::int64_t after) override
    {
        events.push_back({"erased", s, before, after});
    }
    // Undo and redo bring a single duration, stored as both before and after; only "erased" events
    // can have two different values. The erased intervals themselves are not kept.
    void OnUndoIntervalErased(Status s, std::int64_t d) override { events.push_back({"undo", s, d, d}); }
    void OnRedoIntervalErased(Status s, std::int64_t d) override { events.push_back({"redo", s, d, d}); }

    struct Event {
        std::string what;
        Status status;
        std::int64_t before, after;
    };
    std::vector<Event> events;
};

// Unlike FakeTimelinePresenter it never answers on its own: SetCutIntervals only records, and
// observers hear a list when the test calls Tell or AskSave.
class FakeCutPresenter : public Converter::UseCases::ICutPresenter {
public:
    using Observer = Converter::UseCases::ICutPresenterEventObserver;
    void RegisterEventHandler(Observer* o) override { observers.Add(o); }
    void UnregisterEventHandler(Observer* o) override { observers.Remove(o); }
    void SetTimeBounds(std::int64_t min, std::int64_t max) override
    {
        minTime = min;
        maxTime = max;
    }
    std::int64_t GetMinTime() const override { return minTime; }
    std::int64_t GetMaxTime() const override { return maxTime; }
    std::int64_t GetMinCutInterval() const override { return minCut; }
    void SetMinCutInterval(std::int64_t d) override { minCut = d; }
    std::int64_t GetMaxCutInterval() const override { return maxCut; }
    void SetMaxCutInterval(std::int64_t d) override { maxCut = d; }
    Converter::UseCases::CutIntervalsSaveMode GetIntervalsSaveMode() const override { return mode; }
    void SetIntervalsSaveMode(Converter::UseCases::CutIntervalsSaveMode m) override { mode = m; }
    void SetCutIntervals(const std::vector<CutInterval>& list) override { shown = list; }
    // Keeps the whole sequence, so a test can check the order of the percentages as well as the
    // last one.
    void SetCutItemSaveProgress(int percent) override { progress.push_back(percent); }
    void SaveIntervalCompleted() override { ++completedSaves; }
    void AbortIntervalsSaving() override { ++abortedSaves; }
    void SetPlaybackState(Converter::Entities::IPlayer::State) override {}
    // Only counted: shown, the bounds and the limits keep their values, so a test can still read
    // what was set before the reset.
    void Reset() override { ++resets; }
    void UpdateEraseIntervalEnabled() override {}

    void Tell(const std::vector<CutInterval>& list) { observers.Execute(&Observer::OnCutIntervalsChanged, list); }
    void AskSave(const std::vector<CutInterval>& list) { observers.Execute(&Observer::OnSaveInterval, list); }

    Core::EventHandlerList<Observer> observers;
    // -1 means not set yet; 0 would not do, as it is an ordinary start for the time bounds.
    std::int64_t minTime = -1, maxTime = -1, minCut = -1, maxCut = -1;
    Converter::UseCases::CutIntervalsSaveMode mode = Converter::UseCases::CutIntervalsSaveMode::SingleFile;
    std::vector<CutInterval> shown;
    std::vector<int> progress;
    int completedSaves = 0, abortedSaves = 0, resets = 0;
};

}  // namespace Tavrin::Test
