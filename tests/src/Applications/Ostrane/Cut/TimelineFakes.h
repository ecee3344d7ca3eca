/*
 * Plays the widgets around the trim player in memory, so that code written against their
 * interfaces can be tested without a GUI. Most setters just store what they are given in fields a
 * test can read, while methods such as Drag and ClickScissors act as the user and call the
 * registered observers before they return. The timeline owns its markers and gives out plain
 * pointers to them, good until the marker is removed. The fakes are not linked to each other, and
 * the timeline, level control and scrollbar never notify by themselves: a test does that through
 * their public observer lists.
 */
#pragma once
// A timeline of markers without a widget: markers keep their positions in milliseconds as
// the real ones do, the playback marker reports SetPosition, cut markers report only drags.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerCutControls.h"
#include "Gui/Adapters/ITimeScale.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomControls.h"

#include <cmath>
#include <map>
#include <memory>

namespace Tavrin::Test {

using namespace Tavrin::Converter::Adapters;

class FakeMarker : public ITimelineMarker {
public:
    FakeMarker(Type type, std::int64_t position, std::uint16_t id) : m_type(type), m_id(id), m_position(Ms(position)) {}
    // Rounds microseconds to whole milliseconds, halves away from zero: 1499 becomes 1000 and 1500
    // becomes 2000.
    static std::int64_t Ms(std::int64_t t) { return static_cast<std::int64_t>(std::llround(t / 1000.0)) * 1000; }

    void RegisterEventHandler(ITimelineMarkerEventObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(ITimelineMarkerEventObserver* o) override { observers.Remove(o); }
    Type GetType() const override { return m_type; }
    std::uint16_t GetID() const override { return m_id; }
    std::int64_t GetPosition() const override { return m_position; }
    // Compares after rounding, so a playback marker at 1000 that is set to 1400 stays at 1000 and
    // reports nothing. The new position is stored before the observers run, so GetPosition already
    // agrees with what they are told.
    void SetPosition(std::int64_t p) override
    {
        const std::int64_t old = m_position;
        m_position = Ms(p);
        if (m_type == Type::Playback && old != m_position)
            observers.Execute(&ITimelineMarkerEventObserver::OnPositionChanged, old, m_position, m_type, m_id);
    }
    void SetVisible(bool v) override { visible = v; }
    void SetReadOnly(bool) override {}
    void SetControlState(Control c, State s, bool on) override { controls[{c, s}] = on; }
    bool IsDragged() const override { return dragged; }
    void SetTimeFormat(const QString& f) override { format = f; }

    // The user drags the marker to p in one step.
    void Drag(std::int64_t p)
    {
        // IsDragged is true during the start and position reports and false again by the time
        // OnDragFinished is sent, so an observer can tell a drag from a move made by code.
        dragged = true;
        observers.Execute(&ITimelineMarkerEventObserver::OnDragStarted, m_type, m_id);
        // Read after OnDragStarted, so a move made by an observer of that call is taken into
        // account.
        const std::int64_t old = m_position;
        m_position = Ms(p);
        // Sent for both kinds of marker and even when the rounded position is the same, unlike in
        // SetPosition.
        observers.Execute(&ITimelineMarkerEventObserver::OnPositionChanged, old, m_position, m_type, m_id);
        dragged = false;
        observers.Execute(&ITimelineMarkerEventObserver::OnDragFinished, m_type, m_id);
    }
    // A control whose Visible state was never set counts as hidden.
    bool Shown(Control c) const
    {
        auto it = controls.find({c, State::Visible});
        return it != controls.end() && it->second;
    }

    Core::EventHandlerList<ITimelineMarkerEventObserver> observers;
    std::map<std::pair<Control, State>, bool> controls;
    bool visible = true;
    bool dragged = false;
    QString format;

private:
    Type m_type;
    std::uint16_t m_id;
    // Always a whole number of milliseconds, as every write goes through Ms.
    std::int64_t m_position;
};

class FakeTimeline : public ITimeline {
public:
    // The playback marker is made first and so stays at the front of the list, where
    // GetPlaybackMarker and Playback look for it. It takes id 1, so the first cut marker gets 2.
    FakeTimeline() { AddMarker(ITimelineMarker::Type::Playback, 0); }

    // Three pairs of overloads, told apart by the observer's type, each with a list of its own. An
    // object that implements several of these interfaces has to be registered once for each.
    void RegisterEventHandler(ITimelineObserver* o) override { timelineObservers.Add(o); }
    void UnregisterEventHandler(ITimelineObserver* o) override { timelineObservers.Remove(o); }
    void RegisterEventHandler(IZoomLevelControlObserver* o) override { levelObservers.Add(o); }
    void UnregisterEventHandler(IZoomLevelControlObserver* o) override { levelObservers.Remove(o); }
    void RegisterEventHandler(IZoomWindowControlObserver* o) override { windowObservers.Add(o); }
    void UnregisterEventHandler(IZoomWindowControlObserver* o) override { windowObservers.Remove(o); }
    // Only stored: neither the markers nor the zoom window are held to the bounds.
    void SetTimeBounds(std::int64_t min, std::int64_t max) override
    {
        m_min = min;
        m_max = max;
    }
    void SetZoomWindow(std::int64_t s, std::int64_t e) override
    {
        zoomStart = s;
        zoomEnd = e;
    }
    std::int64_t GetMinTime() const override { return m_min; }
    std::int64_t GetMaxTime() const override { return m_max; }
    std::int64_t GetZoomStart() const override { return zoomStart; }
    std::int64_t GetZoomEnd() const override { return zoomEnd; }
    // Ids go up by one and are not given back when a marker is removed. The list holds pointers,
    // so markers handed out earlier stay valid while it grows.
    ITimelineMarker* AddMarker(ITimelineMarker::Type type, std::int64_t position) override
    {
        m_markers.push_back(std::make_unique<FakeMarker>(type, position, ++m_nextId));
        return m_markers.back().get();
    }
    // Destroys the marker, so the caller's pointer is dead afterwards; a pointer not in the list
    // is ignored. The playback marker has to stay, since other methods rely on it being at the
    // front.
    void RemoveMarker(ITimelineMarker* marker) override
    {
        for (auto it = m_markers.begin(); it != m_markers.end(); ++it)
            if (it->get() == marker) {
                m_markers.erase(it);
                // Has to leave here, because the erase has made the loop's iterator invalid.
                return;
            }
    }
    std::vector<ITimelineMarker*> GetMarkers() const override
    {
        std::vector<ITimelineMarker*> out;
        for (const auto& m : m_markers)
            out.push_back(m.get());
        return out;
    }
    // Gives null for an id that is not in the list, such as that of a removed marker.
    ITimelineMarker* GetCutMarker(std::uint16_t id) const override
    {
        for (const auto& m : m_markers)
            if (m->GetID() == id)
                return m.get();
        return nullptr;
    }
    ITimelineMarker* GetPlaybackMarker() const override { return m_markers.front().get(); }
    void SetCutIntervals(const std::vector<PresenterCutInterval>& list) override { shown = list; }
    void ResetCutIntervals() override { shown.clear(); }
    std::int64_t GetPlaybackPosition() const override { return playback; }
    // Kept apart from the playback marker: this neither moves the marker nor tells an observer.
    void SetPlaybackPosition(std::int64_t p) override { playback = FakeMarker::Ms(p); }
    void OnPlaybackProgressed(std::int64_t p) override { playback = FakeMarker::Ms(p); }

    FakeMarker* Playback() const { return static_cast<FakeMarker*>(m_markers.front().get()); }
    // In the order the markers were added, which need not be their order in time.
    std::vector<FakeMarker*> CutMarkers() const
    {
        std::vector<FakeMarker*> out;
        for (const auto& m : m_markers)
            if (m->GetType() == ITimelineMarker::Type::Cut)
                out.push_back(static_cast<FakeMarker*>(m.get()));
        return out;
    }

    Core::EventHandlerList<ITimelineObserver> timelineObservers;
    Core::EventHandlerList<IZoomLevelControlObserver> levelObservers;
    Core::EventHandlerList<IZoomWindowControlObserver> windowObservers;
    std::vector<PresenterCutInterval> shown;
    std::int64_t zoomStart = 0, zoomEnd = 0, playback = 0;

private:
    std::vector<std::unique_ptr<FakeMarker>> m_markers;
    std::int64_t m_min = 0, m_max = 0;
    std::uint16_t m_nextId = 0;
};

class FakeCutControls : public IPlayerCutControls {
public:
    void RegisterEventHandler(IPlayerCutControlsEventObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(IPlayerCutControlsEventObserver* o) override { observers.Remove(o); }
    // A control that was never set counts as disabled. The count comes first because at() throws
    // for a missing key.
    bool IsControlEnabled(Control c) const override { return enabled.count(c) && enabled.at(c); }
    void SetControlEnabled(Control c, bool on) override { enabled[c] = on; }
    // Does not look at the enabled state, so the request is sent even when the control is
    // disabled.
    void ClickScissors() { observers.Execute(&IPlayerCutControlsEventObserver::OnAddCutMarker); }
    void ClickTrash() { observers.Execute(&IPlayerCutControlsEventObserver::OnCutRequested); }
    Core::EventHandlerList<IPlayerCutControlsEventObserver> observers;
    std::map<Control, bool> enabled;
};

class FakeLevelControl : public IZoomLevelControl {
public:
    void RegisterEventHandler(IZoomLevelControlObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(IZoomLevelControlObserver* o) override { observers.Remove(o); }
    void SetVisible(bool v) override { visible = v; }
    void SetControlEnabled(Control c, bool on) override { enabled[c] = on; }
    void SetTotalZoomLevels(int n) override { levels = n; }
    void SetZoomLevel(int l) override { level = l; }
    Core::EventHandlerList<IZoomLevelControlObserver> observers;
    std::map<Control, bool> enabled;
    bool visible = true;
    int levels = 0, level = 0;
};

// Remembers only the zoom window it was last given; time bounds and playback position are dropped.
class FakeScrollbar : public IPlayerZoomScrollbar {
public:
    void RegisterEventHandler(IZoomWindowControlObserver* o) override { observers.Add(o); }
    void UnregisterEventHandler(IZoomWindowControlObserver* o) override { observers.Remove(o); }
    void SetTimeBounds(std::int64_t, std::int64_t) override {}
    void SetZoomWindow(std::int64_t s, std::int64_t e) override
    {
        start = s;
        end = e;
    }
    void SetPlaybackPosition(std::int64_t) override {}
    Core::EventHandlerList<IZoomWindowControlObserver> observers;
    std::int64_t start = 0, end = 0;
};

class FakeTimeScale : public ::Tavrin::Gui::Adapters::ITimeScale {
public:
    void SetTimeBounds(std::int64_t, std::int64_t) override {}
    void SetZoomWindow(std::int64_t, std::int64_t) override {}
    // The major label format is the one thing kept here, so a test can check only that.
    void SetMajorLabelFormat(const QString& f) override { format = f; }
    void SetMinorLabelFormat(const QString&) override {}
    QString format;
};

}  // namespace Tavrin::Test
