#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/TimelinePresenter.h"

#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomPresenter.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace Tavrin::Converter::Adapters {

namespace {

const PresenterCutInterval g_notValidCutInterval;
constexpr std::int64_t kLookAhead = 70000;  // skip a deleted fragment 70 ms before reaching it
constexpr std::int64_t kHour = 3600000000LL;
using MarkerType = ITimelineMarker::Type;
using Observer = ITimelinePresenterEventObserver;

}  // namespace

struct TimelinePresenter::Impl : ITimelineMarkerEventObserver, IPlayerCutControlsEventObserver, IZoomPresenterEventObserver {
    ViewMode viewMode = ViewMode::Cut;
    std::shared_ptr<IZoomPresenter> zoom;
    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IPlayerCutControls> cutControls;
    ITimelineMarker* playbackMarker = nullptr;
    std::map<std::uint16_t, ITimelineMarker*> markers;
    std::map<std::uint16_t, std::int64_t> settled;
    std::vector<PresenterCutInterval> list;
    Entities::CutInterval selectedRecord = g_notValidCutInterval.interval;
    bool cutMarkerMoved = false;
    std::int64_t min = 0, max = 0;
    std::int64_t minCut = 0, maxCut = 0;
    std::int64_t deletedDuration = 0;
    std::int64_t lastPlayback = 0;
    Entities::IPlayer::State playbackState = Entities::IPlayer::State::Paused;
    Core::EventHandlerList<Observer> observers;

    std::int64_t PlaybackPosition() const { return playbackMarker ? playbackMarker->GetPosition() : 0; }

    // The fragment holding t; a time at or after the end belongs to the last fragment.
    const PresenterCutInterval& At(std::int64_t t) const
    {
        for (const auto& f : list)
            if (f.interval.start <= t && t < f.interval.end)
                return f;
        if (!list.empty() && t >= list.back().interval.end)
            return list.back();
        return g_notValidCutInterval;
    }
    PresenterCutInterval* EndingAt(std::int64_t t)
    {
        for (auto& f : list)
            if (f.interval.end == t)
                return &f;
        return nullptr;
    }
    PresenterCutInterval* StartingAt(std::int64_t t)
    {
        for (auto& f : list)
            if (f.interval.start == t)
                return &f;
        return nullptr;
    }

    std::vector<PresenterCutInterval> FromMarkers() const
    {
        std::vector<PresenterCutInterval> result;
        if (markers.empty())
            return result;
        std::set<std::int64_t> bounds{min, max};
        for (const auto& [id, m] : markers)
            if (m)
                bounds.insert(m->GetPosition());
        std::uint32_t index = 1;
        for (auto it = bounds.begin(); std::next(it) != bounds.end(); ++it)
            result.emplace_back(false, Entities::CutInterval(index++, *it, *std::next(it), false, false));
        return result;
    }

    // Rebuilds the fragments from the markers, carrying the flags over; true when changed.
    bool Recreate(ITimelineMarker* moved)
    {
        auto fresh = FromMarkers();
        deletedDuration = 0;
        for (std::size_t k = 0; k < fresh.size(); ++k) {
            auto& f = fresh[k];
            if (moved && list.size() < fresh.size()) {
                const std::int64_t p = moved->GetPosition();
                if ((f.interval.start == min && p == f.interval.end) || (f.interval.end == max && p == f.interval.start))
                    continue;
            }
            const PresenterCutInterval* match = nullptr;
            for (const auto& o : list)
                if (o.interval.start == f.interval.start || o.interval.end == f.interval.end) {
                    match = &o;
                    break;
                }
            if (!match)
                continue;
            if (match->interval.start == f.interval.start && match->interval.end == f.interval.end)
                f.interval.saved = match->interval.saved;
            f.interval.deleted = match->interval.deleted;
            if (f.interval.deleted)
                deletedDuration += f.GetDuration();
        }
        if (fresh == list)
            return false;
        list = std::move(fresh);
        return true;
    }

    bool Reselect(std::int64_t t, int reason)
    {
        if (list.empty() || markers.empty())
            return false;
        const auto before = list;
        for (auto& f : list)
            f.selected = false;
        const PresenterCutInterval found = At(t);
        if (!found.IsValid())
            return list != before;
        auto firstEqual = [&]() -> std::ptrdiff_t {
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto probe = list[i];
                probe.selected = found.selected;
                if (probe == found)
                    return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        };
        auto select = [&](std::ptrdiff_t i) {
            if (i < 0 || i >= static_cast<std::ptrdiff_t>(list.size()))
                return;
            list[static_cast<std::size_t>(i)].selected = true;
            selectedRecord = list[static_cast<std::size_t>(i)].interval;
        };
        if (reason == 0) {
            const auto i = firstEqual();
            select(i <= 0 ? i : i - 1);
        } else if (reason == 1) {
            select(firstEqual());
        } else if (reason == 2) {
            const auto record = selectedRecord;
            bool any = false;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].interval.start == record.start || list[i].interval.end == record.end) {
                    select(static_cast<std::ptrdiff_t>(i));
                    any = true;
                }
            if (!any)
                select(firstEqual());
        }
        return list != before;
    }

    void Publish()
    {
        timeline->SetCutIntervals(list);
        observers.Execute(&Observer::OnCutIntervalsChanged, list);
    }

    void RebuildAndPublish(std::int64_t selectAt)
    {
        const bool changed = Recreate(nullptr);
        const bool selection = Reselect(selectAt, 0);
        if (changed || selection || list.empty())
            Publish();
    }

    void RemoveAllCutMarkers()
    {
        for (ITimelineMarker* m : timeline->GetMarkers())
            if (m && m->GetType() == MarkerType::Cut) {
                m->UnregisterEventHandler(this);
                timeline->RemoveMarker(m);
            }
        timeline->ResetCutIntervals();
        markers.clear();
        settled.clear();
    }

    void RestoreCutMarkers()
    {
        RemoveAllCutMarkers();
        for (const auto& f : list) {
            if (f.interval.end == max)
                break;
            ITimelineMarker* m = timeline->AddMarker(MarkerType::Cut, f.interval.end);
            if (!m)
                continue;
            m->RegisterEventHandler(this);
            markers[m->GetID()] = m;
            settled[m->GetID()] = m->GetPosition();
            zoom->UpdateMarkerVisibility(m);
        }
    }

    void RemoveCutMarker(std::uint16_t id)
    {
        auto it = markers.find(id);
        if (it == markers.end())
            return;
        ITimelineMarker* m = it->second;
        settled.erase(id);
        markers.erase(it);
        timeline->RemoveMarker(m);
    }

    // The fragments on both sides of a marker moving from old by d.
    std::pair<PresenterCutInterval*, PresenterCutInterval*> GrowingShrinking(std::int64_t old, bool right)
    {
        return right ? std::make_pair(EndingAt(old), StartingAt(old)) : std::make_pair(StartingAt(old), EndingAt(old));
    }

    bool CheckMaxCutInterval(std::int64_t old, std::int64_t now)
    {
        const std::int64_t d = now - old;
        auto [growing, shrinking] = GrowingShrinking(old, d >= 0);
        if (!growing || !growing->interval.deleted)
            return true;
        return std::llabs(d) + deletedDuration < maxCut || (shrinking && shrinking->interval.deleted);
    }

    bool CheckMinCutInterval(std::int64_t old, std::int64_t now)
    {
        auto [growing, shrinking] = GrowingShrinking(old, now >= old);
        if (!shrinking || !shrinking->interval.deleted)
            return true;
        return shrinking->GetDuration() > minCut || (growing && growing->interval.deleted);
    }

    bool UpdateCutIntervalsAfterMove(std::int64_t from, std::int64_t to)
    {
        if (to >= from) {
            const auto* first = StartingAt(from);
            if (!first || first->interval.end > to)
                return false;
            std::vector<PresenterCutInterval> out;
            for (auto f : list) {
                if (f.interval.end == from)
                    f.interval.end = to;
                else if (from < f.interval.end && f.interval.end <= to)
                    continue;
                else if (from < f.interval.start && f.interval.start <= to)
                    f.interval.start = to;
                out.push_back(f);
            }
            list = std::move(out);
            return true;
        }
        const auto* last = EndingAt(from);
        if (!last || last->interval.start < to)
            return false;
        std::vector<PresenterCutInterval> out;
        for (auto f : list) {
            if (f.interval.start == from)
                f.interval.start = to;
            else if (to <= f.interval.start && f.interval.start < from)
                continue;
            else if (to <= f.interval.end && f.interval.end < from)
                f.interval.end = to;
            out.push_back(f);
        }
        list = std::move(out);
        return true;
    }

    void CollapseCutIntervals(ITimelineMarker* marker)
    {
        if (!marker)
            return;
        const std::int64_t from = settled[marker->GetID()];
        const std::int64_t to = marker->GetPosition();
        if (from == to)
            return;
        if (UpdateCutIntervalsAfterMove(from, to)) {
            std::vector<std::uint16_t> collapsed;
            for (const auto& [id, m] : markers) {
                if (m == marker || !m)
                    continue;
                const std::int64_t p = m->GetPosition();
                if ((to > from && from < p && p <= to) || (to < from && to <= p && p < from))
                    collapsed.push_back(id);
            }
            for (auto id : collapsed)
                RemoveCutMarker(id);
        }
        settled.clear();
        for (const auto& [id, m] : markers)
            if (m)
                settled[id] = m->GetPosition();
    }

    bool CanErase() const
    {
        const auto kept = std::count_if(list.begin(), list.end(), [](const auto& f) { return !f.interval.deleted; });
        if (kept == 1 || list.empty() || viewMode != ViewMode::Cut)
            return false;
        const auto& f = At(PlaybackPosition());
        if (!f.IsValid() || deletedDuration >= maxCut)
            return false;
        return f.GetDuration() > minCut;
    }

    bool OnDeletionBoundary(std::int64_t q)
    {
        const auto* ending = EndingAt(q);
        const auto* starting = StartingAt(q);
        return ending && starting && ending->interval.deleted != starting->interval.deleted;
    }

    void UpdateCutControlsState()
    {
        const std::int64_t p = PlaybackPosition();
        bool markerAtP = false;
        for (const auto& [id, m] : markers) {
            if (!m)
                continue;
            const std::int64_t q = m->GetPosition();
            markerAtP = markerAtP || q == p;
            m->SetControlState(ITimelineMarker::Control::DeleteMark, ITimelineMarker::State::Visible,
                               !OnDeletionBoundary(q) && q == p && !m->IsDragged());
        }
        const bool canAdd = viewMode == ViewMode::Cut && !markerAtP && p != min && p != max;
        if (playbackMarker)
            playbackMarker->SetControlState(ITimelineMarker::Control::CutHere, ITimelineMarker::State::Visible,
                                            canAdd && !playbackMarker->IsDragged());
        const auto& here = At(p);
        const bool cutEnabled = CanErase() && !(here.IsValid() && here.interval.deleted);
        if (cutControls) {
            cutControls->SetControlEnabled(IPlayerCutControls::Control::SetCutMarker, canAdd);
            cutControls->SetControlEnabled(IPlayerCutControls::Control::Cut, cutEnabled);
        }
    }

    // Marker reports
    void OnPositionChanged(std::int64_t old, std::int64_t now, Type type, std::uint16_t id) override
    {
        if (type == MarkerType::Playback)
            PlaybackMoved(now);
        else if (type == MarkerType::Cut)
            CutMarkerMoved(old, now, id);
    }

    void PlaybackMoved(std::int64_t now)
    {
        if (now == lastPlayback)
            return;
        lastPlayback = now;
        if (playbackState == Entities::IPlayer::State::Playing) {
            const PresenterCutInterval ahead = At(now + kLookAhead);
            if (ahead.IsValid() && ahead.interval.deleted) {
                std::int64_t corrected = 0;
                bool found = false;
                for (const auto& f : list)
                    if (f.interval.index > ahead.interval.index && !f.interval.deleted) {
                        corrected = f.interval.start;
                        found = true;
                        break;
                    }
                if (!found)
                    observers.Execute(&Observer::OnStopPlay);
                now = corrected;
                if (playbackMarker)
                    playbackMarker->SetPosition(corrected);
                timeline->SetPlaybackPosition(corrected);
            }
        }
        if (!list.empty() && !markers.empty()) {
            int reason = 1;
            if (cutMarkerMoved)
                for (const auto& [id, m] : markers)
                    if (m && m->GetPosition() == PlaybackPosition())
                        reason = 2;
            Reselect(now, reason);
            Publish();
        }
        zoom->SetPlaybackMarkerPosition(now);
        if (playbackMarker)
            zoom->UpdateMarkerVisibility(playbackMarker);
        if (timeline->GetPlaybackPosition() != now)
            timeline->SetPlaybackPosition(now);
        cutMarkerMoved = false;
        UpdateCutControlsState();
    }

    void CutMarkerMoved(std::int64_t old, std::int64_t now, std::uint16_t id)
    {
        cutMarkerMoved = true;
        if (!CheckMaxCutInterval(old, now)) {
            if (auto* m = timeline->GetCutMarker(id))
                m->SetPosition(old);
        }
        if (!CheckMinCutInterval(old, now)) {
            std::optional<std::int64_t> target;
            if (now >= old) {
                if (const auto* f = StartingAt(old); f && f->interval.deleted)
                    target = f->interval.end - minCut;
            } else if (const auto* f = EndingAt(old); f && f->interval.deleted) {
                target = f->interval.start + minCut;
            }
            if (target)
                if (auto* m = timeline->GetCutMarker(id))
                    m->SetPosition(*target);
        }
        auto it = markers.find(id);
        ITimelineMarker* marker = it != markers.end() ? it->second : nullptr;
        if (!marker)
            return;  // not one of ours
        CollapseCutIntervals(marker);
        Recreate(marker);
        Reselect(PlaybackPosition(), 2);
        zoom->UpdateMarkerVisibility(marker);
        if (playbackMarker)
            playbackMarker->SetPosition(now);
        timeline->SetPlaybackPosition(now);
        UpdateCutControlsState();
    }

    void OnDragStarted(Type type, std::uint16_t) override
    {
        UpdateCutControlsState();
        if (type == MarkerType::Cut)
            observers.Execute(&Observer::OnDragCutMarkerStarted);
    }
    void OnDragFinished(Type type, std::uint16_t) override
    {
        UpdateCutControlsState();
        if (type == MarkerType::Cut)
            observers.Execute(&Observer::OnDragCutMarkerFinished);
    }

    void OnAddCutMarker() override
    {
        const std::int64_t p = PlaybackPosition();
        ITimelineMarker* m = timeline->AddMarker(MarkerType::Cut, p);
        if (m) {
            m->RegisterEventHandler(this);
            markers.emplace(m->GetID(), m);
            settled[m->GetID()] = m->GetPosition();
        }
        RebuildAndPublish(p);
        UpdateCutControlsState();
    }

    void OnEraseCutMarker(std::uint16_t id) override
    {
        RemoveCutMarker(id);
        RebuildAndPublish(PlaybackPosition());
        UpdateCutControlsState();
        observers.Execute(&Observer::OnCutMarkerRemoved);
    }

    void OnTimeEditingFinished(std::int64_t time) override
    {
        if (auto* m = timeline->GetPlaybackMarker())
            m->SetPosition(time);
    }

    // Cut controls
    void OnCutRequested() override
    {
        if (!list.empty()) {
            const PresenterCutInterval found = At(selectedRecord.start);
            if (found.IsValid())
                for (auto& f : list)
                    if (f.interval.start == found.interval.start && f.interval.end == found.interval.end) {
                        f.interval.deleted = true;
                        break;
                    }
        }
        RebuildAndPublish(PlaybackPosition());
        timeline->SetCutIntervals(list);
        UpdateCutControlsState();
        observers.Execute(&Observer::OnCutIntervalsChanged, list);
        std::vector<PresenterCutInterval> deleted;
        for (const auto& f : list)
            if (f.interval.deleted)
                deleted.push_back(f);
        observers.Execute(&Observer::OnCutRequested, deleted);
    }

    // Zoom
    void OnZoomWindowChanged() override { observers.Execute(&Observer::OnStopPlay); }
};

TimelinePresenter::TimelinePresenter(std::shared_ptr<IZoomPresenter> zoom, std::shared_ptr<ITimeline> timeline,
                                     std::shared_ptr<IPlayerCutControls> cutControls)
    : m_impl(MakePropagateConst<Impl>())
{
    auto& d = *m_impl;
    d.zoom = std::move(zoom);
    d.timeline = std::move(timeline);
    d.cutControls = std::move(cutControls);
    d.playbackMarker = d.timeline->GetPlaybackMarker();
    if (d.playbackMarker)
        d.playbackMarker->RegisterEventHandler(m_impl.get());
    d.zoom->RegisterEventHandler(m_impl.get());
    if (d.cutControls)
        d.cutControls->RegisterEventHandler(m_impl.get());
}

TimelinePresenter::~TimelinePresenter()
{
    auto& d = *m_impl;
    if (d.cutControls)
        d.cutControls->UnregisterEventHandler(m_impl.get());
    if (d.playbackMarker)
        d.playbackMarker->UnregisterEventHandler(m_impl.get());
    for (const auto& [id, m] : d.markers)
        if (m)
            m->UnregisterEventHandler(m_impl.get());
    d.zoom->UnregisterEventHandler(m_impl.get());
}

void TimelinePresenter::RegisterEventHandler(ITimelinePresenterEventObserver* o) { m_impl->observers.Add(o); }
void TimelinePresenter::UnregisterEventHandler(ITimelinePresenterEventObserver* o) { m_impl->observers.Remove(o); }

void TimelinePresenter::SetTimeBounds(std::int64_t min, std::int64_t max)
{
    if (min == m_impl->min && max == m_impl->max)
        return;
    m_impl->min = min;
    m_impl->max = max;
    m_impl->zoom->SetTimeBounds(min, max);
    if (m_impl->playbackMarker)
        m_impl->playbackMarker->SetTimeFormat(max - min >= kHour ? "hh:mm:ss.zzz" : "mm:ss.zzz");
}

void TimelinePresenter::SetMinCutInterval(std::int64_t d) { m_impl->minCut = d; }
void TimelinePresenter::SetMaxCutInterval(std::int64_t d) { m_impl->maxCut = d; }

void TimelinePresenter::SetViewMode(ViewMode mode)
{
    auto& d = *m_impl;
    if (mode == d.viewMode)
        return;
    d.viewMode = mode;
    d.zoom->SetZoomEnabled(mode == ViewMode::Cut);
    d.zoom->SetZoomVisible(mode == ViewMode::Cut);
    if (mode == ViewMode::Player) {
        d.RemoveAllCutMarkers();
        d.zoom->ResetZoom();
        d.UpdateCutControlsState();
        return;
    }
    if (mode == ViewMode::Cut) {
        if (d.markers.empty() || d.list.empty())
            return;
        d.RestoreCutMarkers();
        const bool changed = d.Recreate(nullptr);
        const bool selection = d.Reselect(d.PlaybackPosition(), 0);
        if (changed || selection)
            d.Publish();
    }
    d.UpdateCutControlsState();
}

bool TimelinePresenter::IsControlEnabled(Control c) const
{
    if (!m_impl->cutControls)
        return false;
    return m_impl->cutControls->IsControlEnabled(c == Control::Cut ? IPlayerCutControls::Control::Cut
                                                                   : IPlayerCutControls::Control::SetCutMarker);
}

void TimelinePresenter::SetControlEnabled(Control c, bool enabled)
{
    if (m_impl->cutControls)
        m_impl->cutControls->SetControlEnabled(
            c == Control::Cut ? IPlayerCutControls::Control::Cut : IPlayerCutControls::Control::SetCutMarker, enabled);
}

void TimelinePresenter::SetCutIntervals(const std::vector<PresenterCutInterval>& intervals)
{
    auto& d = *m_impl;
    d.list = intervals;
    d.RestoreCutMarkers();
    const bool changed = d.Recreate(nullptr);
    const bool selection = d.Reselect(d.PlaybackPosition(), 0);
    if (changed || selection || d.list.empty())
        d.Publish();
    d.UpdateCutControlsState();
}

void TimelinePresenter::ResetCutIntervals()
{
    m_impl->list.clear();
    m_impl->RemoveAllCutMarkers();
    m_impl->zoom->ResetZoom();
}

void TimelinePresenter::SetMarkerControlsEnabled(bool enabled)
{
    if (m_impl->playbackMarker)
        m_impl->playbackMarker->SetControlState(ITimelineMarker::Control::CutHere, ITimelineMarker::State::Enabled, enabled);
    for (const auto& [id, m] : m_impl->markers)
        if (m)
            m->SetControlState(ITimelineMarker::Control::DeleteMark, ITimelineMarker::State::Enabled, enabled);
}

void TimelinePresenter::SetPlaybackState(Entities::IPlayer::State state) { m_impl->playbackState = state; }

void TimelinePresenter::SetPlaybackMarkerPosition(std::int64_t position)
{
    if (m_impl->playbackMarker)
        m_impl->playbackMarker->SetPosition(position);
    m_impl->timeline->SetPlaybackPosition(position);
}

bool TimelinePresenter::CanEraseInterval() const { return m_impl->CanErase(); }
void TimelinePresenter::UpdateCutControlsState() { m_impl->UpdateCutControlsState(); }
std::vector<PresenterCutInterval> TimelinePresenter::GetCutIntervals() const { return m_impl->list; }
std::int64_t TimelinePresenter::GetDeletedDuration() const { return m_impl->deletedDuration; }

}  // namespace Tavrin::Converter::Adapters
