/*
 * Turns notifications from the cut editor into calls on two counters: session for the editing
 * statistics and saves for fragment saves. A single Impl object implements the observer interfaces
 * of the collaborators, and the constructor registers it on each source that is not null; item is
 * the exception, since it is only read by callbacks. Handlers that matter pass straight to a
 * counter, and the rest are empty because the interfaces demand them. The destructor undoes the
 * registrations in the same order, while Impl is still alive.
 */
#include "src/Applications/Ostrane/Features/Cut/Adapters/CutStatisticsSubscription.h"

#include "Transcoder/DataItem.h"
#include "src/Applications/Ostrane/Features/Cut/Adapters/ICutItemPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IPlayerCutControls.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimelinePresenter.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IZoomControls.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutController.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ICutPresenter.h"
#include "src/Applications/Ostrane/Features/Cut/UseCases/ITranscoderController.h"
#include "src/Applications/Ostrane/Features/Item/Entities/DataItemProxy.h"
#include "src/Applications/Ostrane/Features/Item/Entities/IItemEditor.h"
#include "src/Applications/Ostrane/Statistics/CutStatisticsHandler.h"
#include "src/Applications/Ostrane/Statistics/SaveIntervalStatisticsHandler.h"

namespace Tavrin::Converter::Adapters {

// One object takes on all these roles, so several overrides share a name and differ only in
// parameters: OnCutRequested, OnCutIntervalsChanged and OnSaveInterval each exist twice. When
// adding a handler, check which base the signature belongs to. IItemEditorPublisher, despite its
// name, is used here as the observer type of the item editor.
struct CutStatisticsSubscription::Impl : IPlayerCutControlsEventObserver,
                                         ITimelinePresenterEventObserver,
                                         ICutItemPanelPresenterObserver,
                                         UseCases::ICutControllerObserver,
                                         UseCases::ICutPresenterEventObserver,
                                         Entities::IItemEditorPublisher,
                                         IZoomLevelControlObserver,
                                         UseCases::ITranscoderControllerObserver {
    // The playback marker: its "Cut here" button and its time field.
    struct MarkerObserver : ITimelineMarkerEventObserver {
        // Not owned. The handlers below use it without a null check, so it has to be set before
        // the marker observer is registered.
        StatisticsHandler* session = nullptr;
        void OnPositionChanged(std::int64_t, std::int64_t, ITimelineMarker::Type, std::uint16_t) override {}
        void OnDragStarted(ITimelineMarker::Type, std::uint16_t) override {}
        void OnDragFinished(ITimelineMarker::Type, std::uint16_t) override {}
        void OnAddCutMarker() override { session->OnAddCutMarkerFromTimeline(); }
        void OnEraseCutMarker(std::uint16_t) override {}
        void OnTimeEditingFinished(std::int64_t) override { session->OnTimeEditingFinished(); }
    };

    // Holds shared ownership of the collaborators until Impl is destroyed, so they are still there
    // when the destructor unregisters from them.
    Sources sources;
    // A separate object because the marker reports OnAddCutMarker with the same signature as the
    // cut buttons. A single override in Impl would answer both and lose the difference between
    // adding from the timeline and adding from the panel.
    MarkerObserver marker;
    ITimelineMarker* playbackMarker = nullptr;  // owned by the timeline, which outlives us
    std::unique_ptr<StatisticsHandler> session;
    std::unique_ptr<SaveIntervalStatisticsHandler> saves;

    explicit Impl(Sources s) : sources(std::move(s))
    {
        // The counters receive functions instead of values, so they read the duration and the save
        // mode as they are at the time of the call. Each lambda captures its own shared_ptr and
        // does not depend on Impl.
        StatisticsHandler::Sources counters;
        // Gives 0 both when there is no item proxy and when the proxy has no active item.
        counters.destinationDuration = [item = sources.item] {
            const auto active = item ? item->GetActiveItem() : nullptr;
            return active ? active->GetDestinationDuration(false) : 0;
        };
        // The mode is passed as a plain integer, so the statistics depend on the numeric values of
        // CutIntervalsSaveMode; 0 is also the answer without a presenter.
        counters.intervalsSaveMode = [presenter = sources.cutPresenter] {
            return presenter ? static_cast<int>(presenter->GetIntervalsSaveMode()) : 0;
        };
        session = std::make_unique<StatisticsHandler>(std::move(counters));
        // Must follow the creation of session. The marker is registered later, in the outer
        // constructor, so its handlers find the pointer set.
        marker.session = session.get();
        // The first function may return null when nothing is active. The second takes a reference,
        // so it needs an existing item.
        saves = std::make_unique<SaveIntervalStatisticsHandler>(
            [item = sources.item] { return item ? item->GetActiveItem() : nullptr; },
            [](const DataItem& item) { return item.GetTranscodingFeatures() == 1; });
    }

    // Cut buttons
    void OnAddCutMarker() override { session->OnAddCutMarkerFromPanel(); }
    // This form without arguments is the one that is counted; the overload below that carries the
    // interval list is empty.
    void OnCutRequested() override { session->OnCutRequested(); }

    // Timeline presenter
    void OnCutIntervalsChanged(const std::vector<PresenterCutInterval>&) override {}
    void OnCutRequested(const std::vector<PresenterCutInterval>&) override {}
    void OnDragCutMarkerStarted() override {}
    void OnDragCutMarkerFinished() override { session->OnDragCutMarkerFinished(); }
    void OnCutMarkerRemoved() override { session->OnCutMarkerErased(); }
    void OnStopPlay() override {}


    // Segment panel
    void OnCutIntervalSelected(const std::uint32_t&) override {}
    // The index is dropped: the statistics count the action, not which fragment it concerned. The
    // same goes for restoring.
    void OnDeleteInterval(const std::uint32_t&) override { session->OnDeleteInterval(); }
    void OnSaveInterval(const std::uint32_t&) override {}
    void OnRestoreInterval(const std::uint32_t&) override { session->OnRestoreInterval(); }
    void OnAbortSaveInterval(const std::uint32_t&) override {}

    // Cut controller
    void OnIntervalsErased(UseCases::ICutController::Status, const std::vector<UseCases::ICutController::Interval>& spans,
                           std::int64_t, std::int64_t) override
    {
        // Copies the controller's spans into the statistics' own interval type, keeping order and
        // count: two spans give two pairs of start and end. The status and the two trailing
        // numbers are ignored, and an empty list is passed on as an empty list.
        std::vector<StatisticsHandler::Interval> erased;
        for (const auto& span : spans)
            erased.emplace_back(span.start, span.end);
        session->OnIntervalsErased(erased);
    }
    void OnUndoIntervalErased(UseCases::ICutController::Status, std::int64_t) override {}
    void OnRedoIntervalErased(UseCases::ICutController::Status, std::int64_t) override {}

    // Cut presenter
    void OnCutIntervalsChanged(const std::vector<Entities::CutInterval>& list) override { session->OnCutIntervalsChanged(list.size()); }
    void OnSaveInterval(const std::vector<Entities::CutInterval>&) override {}
    void OnAbortSaveInterval() override {}
    void OnIntervalSaved(std::uint32_t) override { session->OnIntervalSaved(); }

    // Item editor
    void OnReset() override { session->OnReset(); }
    void OnEditorClosed() override {}

    // Zoom slider and the wheel over the timeline
    void OnZoomIn() override { session->OnZoomChanged(); }
    void OnZoomOut() override { session->OnZoomChanged(); }
    void OnZoomLevelChanged(int) override { session->OnZoomChanged(); }

    // Fragment saver
    void OnSaveCompleted(bool success, const std::map<ioPath, std::vector<ioPath>>&) override { saves->OnSaveCompleted(success); }
    void OnTotalProgressChanged(const Progress&) override {}
    // A start is not guaranteed before each completion: TranscoderController reports a save that
    // could not start as OnSaveCompleted(false) with no OnSaveStarted before it.
    void OnSaveStarted() override { saves->OnSaveStarted(); }
    // Nothing was started, so there is no save to count.
    void OnSaveRefused() override {}
};

CutStatisticsSubscription::CutStatisticsSubscription(Sources sources) : m_impl(MakePropagateConst<Impl>(std::move(sources)))
{
    // Observers are registered with the address of Impl. The casts pick the base subobject for
    // each publisher, and the destructor has to use the same casts so that the pointers match.
    Impl* d = m_impl.get();
    const Sources& s = d->sources;
    if (s.cutControls)
        s.cutControls->RegisterEventHandler(static_cast<IPlayerCutControlsEventObserver*>(d));
    if (s.timelinePresenter)
        s.timelinePresenter->RegisterEventHandler(static_cast<ITimelinePresenterEventObserver*>(d));
    if (s.timeline) {
        s.timeline->RegisterEventHandler(static_cast<IZoomLevelControlObserver*>(d));
        // Fetched once and remembered. If the timeline has no playback marker at this moment,
        // marker events are not counted for the lifetime of this object.
        d->playbackMarker = s.timeline->GetPlaybackMarker();
        if (d->playbackMarker)
            d->playbackMarker->RegisterEventHandler(&d->marker);
    }
    if (s.segments)
        s.segments->RegisterEventHandler(static_cast<ICutItemPanelPresenterObserver*>(d));
    if (s.cutController)
        s.cutController->RegisterEventHandler(static_cast<UseCases::ICutControllerObserver*>(d));
    if (s.cutPresenter)
        s.cutPresenter->RegisterEventHandler(static_cast<UseCases::ICutPresenterEventObserver*>(d));
    if (s.itemEditor)
        s.itemEditor->RegisterEventHandler(static_cast<Entities::IItemEditorPublisher*>(d));
    if (s.zoomLevel)
        s.zoomLevel->RegisterEventHandler(static_cast<IZoomLevelControlObserver*>(d));
    if (s.saver)
        s.saver->RegisterEventHandler(static_cast<UseCases::ITranscoderControllerObserver*>(d));
}

CutStatisticsSubscription::~CutStatisticsSubscription()
{
    Impl* d = m_impl.get();
    const Sources& s = d->sources;
    if (s.cutControls)
        s.cutControls->UnregisterEventHandler(static_cast<IPlayerCutControlsEventObserver*>(d));
    if (s.timelinePresenter)
        s.timelinePresenter->UnregisterEventHandler(static_cast<ITimelinePresenterEventObserver*>(d));
    if (s.timeline) {
        s.timeline->UnregisterEventHandler(static_cast<IZoomLevelControlObserver*>(d));
        // The timeline is asked again, and the remembered pointer is used only if it is still the
        // current marker. Otherwise that marker may already be gone, and calling it would touch
        // freed memory.
        if (d->playbackMarker && s.timeline->GetPlaybackMarker() == d->playbackMarker)
            d->playbackMarker->UnregisterEventHandler(&d->marker);
    }
    if (s.segments)
        s.segments->UnregisterEventHandler(static_cast<ICutItemPanelPresenterObserver*>(d));
    if (s.cutController)
        s.cutController->UnregisterEventHandler(static_cast<UseCases::ICutControllerObserver*>(d));
    if (s.cutPresenter)
        s.cutPresenter->UnregisterEventHandler(static_cast<UseCases::ICutPresenterEventObserver*>(d));
    if (s.itemEditor)
        s.itemEditor->UnregisterEventHandler(static_cast<Entities::IItemEditorPublisher*>(d));
    if (s.zoomLevel)
        s.zoomLevel->UnregisterEventHandler(static_cast<IZoomLevelControlObserver*>(d));
    if (s.saver)
        s.saver->UnregisterEventHandler(static_cast<UseCases::ITranscoderControllerObserver*>(d));
}

// Handlers are registered from construction on, so events can reach the session counter before
// this call; the owner decides when a session begins and ends.
void CutStatisticsSubscription::CutSessionStart() { m_impl->session->CutSessionStart(); }
void CutStatisticsSubscription::CutSessionEnd() { m_impl->session->CutSessionEnd(); }

}  // namespace Tavrin::Converter::Adapters
