/*
 * Joins the separate presenters of the window into one: events from the parts go up to this
 * presenter's observers, and calls from outside go down to the part concerned. Impl implements the
 * parts' observer interfaces and is registered with them from constructor to destructor. Most
 * events pass through unchanged, but a timeline position is turned from a fraction into a time on
 * the way. SetViewState is where a change of state is spread over several parts. The parts are
 * used without null tests, so all of them must be given.
 */
#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/AIUpscalingWindowPresenter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Tavrin::Converter::AIUpscaling::Adapters {

using UseCases::IAIUpscalingWindowPresenterObserver;
using SettingsFace = IAIUpscalingEffectSettingsWindowPresenter;
using ButtonsFace = IAIUpscalingEffectButtonsPresenter;

// Maps a fraction of the range to an absolute time. With bounds 1000000 and 5000000, a fraction of
// 0.25 gives 4000000 * 0.25 + 1000000 = 2000000, while 1.5 gives 7000000 and is cut back to
// 5000000.
std::int64_t TimeOfFraction(std::int64_t minUs, std::int64_t maxUs, double fraction)
{
    const double t = static_cast<double>(maxUs - minUs) * fraction + static_cast<double>(minUs);
    // Sorted because std::clamp requires its lower limit not to exceed the upper one, even if the
    // bounds come in reversed.
    const double lo = static_cast<double>(std::min(minUs, maxUs)), hi = static_cast<double>(std::max(minUs, maxUs));
    // Clamped while still a double, since casting a value outside the integer's range is
    // undefined.
    return static_cast<std::int64_t>(std::trunc(std::clamp(t, lo, hi)));
}

// Impl and not the presenter is what the parts know as their observer, which keeps these handlers
// out of the presenter's own interface.
struct AIUpscalingWindowPresenter::Impl : IAIUpscalingWindowObserver,
                                          IAIUpscalingTimelinePresenterObserver,
                                          IAIUpscalingFrameViewerPresenterObserver,
                                          IAIUpscalingDragAndDropPresenterObserver,
                                          IAIUpscalingEffectSettingsWindowPresenterObserver,
                                          IAIUpscalingEffectButtonsPresenterObserver,
                                          IAIUpscalingEffectPanelPresenterObserver,
                                          IAIUpscalingProgressPresenterObserver {
    Core::EventHandlerList<IAIUpscalingWindowPresenterObserver> observers;
    std::shared_ptr<IAIUpscalingWindow> window;
    // The timeline also serves as the store of the current time bounds, which OnPositionChanged
    // reads back.
    std::shared_ptr<IAIUpscalingTimelinePresenter> timeline;
    std::shared_ptr<IAIUpscalingFrameViewerPresenter> frameViewer;
    std::shared_ptr<IAIUpscalingTimeScalePresenter> timeScale;
    std::shared_ptr<IAIUpscalingDragAndDropPresenter> dragAndDrop;
    std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> settings;
    std::shared_ptr<IAIUpscalingEffectButtonsPresenter> buttons;
    std::shared_ptr<IAIUpscalingEffectPanelPresenter> actions;
    std::shared_ptr<IAIUpscalingProgressPresenter> progress;

    template <class Fn>
    void Tell(Fn fn)
    {
        observers.ForEach(fn);
    }

    void OnShowWindow() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnShowWindow(); }); }
    void OnCloseWindowRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnCloseWindowRequested(); }); }
    void OnCloseWindow() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnCloseWindow(); }); }
    void OnPositionChanged(double fraction) override
    {
        // The bounds are fetched at each event, so a range changed by SetTimeBounds applies at
        // once. The result is absolute, counting the range's start, and not an offset from it.
        const std::int64_t t = TimeOfFraction(timeline->GetMinTime(), timeline->GetMaxTime(), fraction);
        Tell([t](IAIUpscalingWindowPresenterObserver* o) { o->OnFrameTimeChanged(t); });
    }
    void OnAddFile(const ioPath& path) override { Tell([&](IAIUpscalingWindowPresenterObserver* o) { o->OnAddFile(path); }); }
    void OnX2UpscaleRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnX2UpscaleRequested(); }); }
    void OnX4UpscaleRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnX4UpscaleRequested(); }); }
    void OnX8UpscaleRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnX8UpscaleRequested(); }); }
    void OnUpscaleStartRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnUpscaleStartRequested(); }); }
    void OnUpscaleStopRequested() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnUpscaleStopRequested(); }); }
    void OnChangeOutputDirectoryRequested(const ioPath& path) override
    {
        Tell([&](IAIUpscalingWindowPresenterObserver* o) { o->OnChangeOutputDirectoryRequested(path); });
    }
    void OnDeleteClicked() override { Tell([](IAIUpscalingWindowPresenterObserver* o) { o->OnDeleteClicked(); }); }

    // The Upscale button is left as it is while running (its page is not shown then).
    void Enable(std::optional<bool> upscale, bool destination, bool factors, bool remove)
    {
        if (upscale)
            buttons->SetControlEnabled(ButtonsFace::CONTROL_UPSCALE, *upscale);
        buttons->SetControlEnabled(ButtonsFace::CONTROL_DESTINATION, destination);
        // The three factor controls are switched together; the warning that belongs to the same
        // presenter is not touched here.
        for (auto c : {SettingsFace::CONTROL_X2, SettingsFace::CONTROL_X4, SettingsFace::CONTROL_X8})
            settings->SetControlEnabled(c, factors);
        actions->SetDeleteEnabled(remove);
    }
};

AIUpscalingWindowPresenter::AIUpscalingWindowPresenter(std::shared_ptr<IAIUpscalingWindow> window,
                                                       std::shared_ptr<IAIUpscalingTimelinePresenter> timeline,
                                                       std::shared_ptr<IAIUpscalingFrameViewerPresenter> frameViewer,
                                                       std::shared_ptr<IAIUpscalingTimeScalePresenter> timeScale,
                                                       std::shared_ptr<IAIUpscalingDragAndDropPresenter> dragAndDrop,
                                                       std::shared_ptr<IAIUpscalingEffectSettingsWindowPresenter> settings,
                                                       std::shared_ptr<IAIUpscalingEffectButtonsPresenter> buttons,
                                                       std::shared_ptr<IAIUpscalingEffectPanelPresenter> actions,
                                                       std::shared_ptr<IAIUpscalingProgressPresenter> progress)
    : m_impl(MakePropagateConst<Impl>())
{
    Impl& d = *m_impl;
    d.window = std::move(window);
    d.timeline = std::move(timeline);
    d.frameViewer = std::move(frameViewer);
    d.timeScale = std::move(timeScale);
    d.dragAndDrop = std::move(dragAndDrop);
    d.settings = std::move(settings);
    d.buttons = std::move(buttons);
    d.actions = std::move(actions);
    d.progress = std::move(progress);
    // Registration waits until all pointers are stored: an event that came earlier, such as
    // OnPositionChanged, would read a null timeline.
    d.window->RegisterEventHandler(&d);
    d.timeline->RegisterEventHandler(&d);
    d.frameViewer->RegisterEventHandler(&d);
    d.dragAndDrop->RegisterEventHandler(&d);
    // The cast names the observer base to register. The destructor uses the same cast, so the same
    // pointer is taken out again.
    d.settings->RegisterEventHandler(static_cast<IAIUpscalingEffectSettingsWindowPresenterObserver*>(&d));
    d.buttons->RegisterEventHandler(static_cast<IAIUpscalingEffectButtonsPresenterObserver*>(&d));
    d.actions->RegisterEventHandler(&d);
    d.progress->RegisterEventHandler(&d);
}

// The parts are shared and may outlive this object, so each one that was given Impl has to let go
// of it before Impl is destroyed. The time scale is absent because it was never registered with. A
// part added to the constructor's registrations needs its counterpart here.
AIUpscalingWindowPresenter::~AIUpscalingWindowPresenter()
{
    Impl& d = *m_impl;
    d.window->UnregisterEventHandler(&d);
    d.timeline->UnregisterEventHandler(&d);
    d.frameViewer->UnregisterEventHandler(&d);
    d.dragAndDrop->UnregisterEventHandler(&d);
    d.settings->UnregisterEventHandler(static_cast<IAIUpscalingEffectSettingsWindowPresenterObserver*>(&d));
    d.buttons->UnregisterEventHandler(static_cast<IAIUpscalingEffectButtonsPresenterObserver*>(&d));
    d.actions->UnregisterEventHandler(&d);
    d.progress->UnregisterEventHandler(&d);
}

void AIUpscalingWindowPresenter::RegisterEventHandler(IAIUpscalingWindowPresenterObserver* o) { m_impl->observers.Add(o); }
void AIUpscalingWindowPresenter::UnregisterEventHandler(IAIUpscalingWindowPresenterObserver* o) { m_impl->observers.Remove(o); }

void AIUpscalingWindowPresenter::SetViewState(Entity::ViewState state)
{
    Impl& d = *m_impl;
    // Passed on first and for any state, including those the switch below has no case for.
    d.window->SetViewState(state);
    switch (state) {
    case Entity::VIEW_EMPTY:
        // With no file loaded, a warning left from an earlier one is hidden and the button page
        // goes back from stop to upscale. Only the start itself is disabled.
        d.settings->SetControlVisible(SettingsFace::CONTROL_WARNING, false);
        d.buttons->SetWindowState(ButtonsFace::STATE_UPSCALE);
        d.Enable(false, true, true, true);
        break;
    case Entity::VIEW_LOADED:
        // Clears the bar of an earlier run before everything is enabled.
        d.progress->SetProgress(Entity::Progress{0, 0});
        d.Enable(true, true, true, true);
        break;
    case Entity::VIEW_RUNNING:
        // A run ends the waiting animation of the frame view. Destination, factors and delete are
        // then disabled, so that none of them changes during the run, while the stop page takes
        // the place of the upscale button.
        d.frameViewer->StopProgressAnimation();
        d.buttons->SetWindowState(ButtonsFace::STATE_STOP);
        d.Enable(std::nullopt, false, false, false);
        break;
    case Entity::VIEW_FRAMES_NOT_READY:
        d.progress->SetProgress(Entity::Progress{0, 0});
        // This is the one state apart from running that also disables delete; a new factor or
        // destination may still be chosen while the frames are pending.
        d.Enable(false, true, true, false);
        break;
    case Entity::VIEW_TOO_BIG:
        d.progress->SetProgress(Entity::Progress{0, 0});
        // Starting is barred, but the factors stay enabled so that a smaller one can be picked.
        d.Enable(false, true, true, true);
        break;
    default: break;
    }
}

// Both parts must get the same range. OnPositionChanged works with the timeline's bounds, so a
// ruler with different ones would label a position with another time than the one reported.
void AIUpscalingWindowPresenter::SetTimeBounds(std::int64_t minUs, std::int64_t maxUs)
{
    m_impl->timeline->SetTimeBounds(minUs, maxUs);
    m_impl->timeScale->SetTimeBounds(minUs, maxUs);
}

void AIUpscalingWindowPresenter::SetPlaybackPosition(std::int64_t t) { m_impl->timeline->SetPlaybackPosition(t); }
void AIUpscalingWindowPresenter::SetSelectedScaleFactor(Entity::ScaleFactor f) { m_impl->settings->SetSelectedScaleFactor(f); }
// VIEW_EMPTY hides the warning as well, so one shown before that state is set is lost; the other
// states leave it alone.
void AIUpscalingWindowPresenter::ShowBigResolutionWarning(bool show)
{
    m_impl->settings->SetControlVisible(SettingsFace::CONTROL_WARNING, show);
}
// Becomes the start folder of the open-file dialog.
void AIUpscalingWindowPresenter::SetInputFileDir(const ioPath& folder) { m_impl->dragAndDrop->SetAddFilePath(folder); }
void AIUpscalingWindowPresenter::SetInputFrame(const QImage& image) { m_impl->frameViewer->SetInputFrame(image); }
void AIUpscalingWindowPresenter::SetOutputFrame(const QImage& image) { m_impl->frameViewer->SetOutputFrame(image); }
void AIUpscalingWindowPresenter::ClearOutputFrame() { m_impl->frameViewer->ClearOutputFrame(); }
void AIUpscalingWindowPresenter::SetInputResolution(const Resolution& r) { m_impl->frameViewer->SetInputResolution(r); }
void AIUpscalingWindowPresenter::SetOutputResolution(const Resolution& r) { m_impl->frameViewer->SetOutputResolution(r); }
// Setting VIEW_RUNNING stops this animation too.
void AIUpscalingWindowPresenter::StartProgressAnimation() { m_impl->frameViewer->StartProgressAnimation(); }
void AIUpscalingWindowPresenter::StopProgressAnimation() { m_impl->frameViewer->StopProgressAnimation(); }
// Asked of the buttons presenter at each call; no copy is kept here that could fall behind.
ioPath AIUpscalingWindowPresenter::GetSelectedDestinationDirectory() const
{
    return ioPath(m_impl->buttons->GetSelectedDestinationDirectory());
}
// The loaded, frames-not-ready and too-big states set the progress back to 0, so a value given
// before such a change does not last.
void AIUpscalingWindowPresenter::SetUpscalingProgress(const Entity::Progress& p) { m_impl->progress->SetProgress(p); }
// AIUpscalingDragAndDropPresenter opens its dialog only when these groups and the three functors
// below have all been set.
void AIUpscalingWindowPresenter::SetGroups(const std::vector<std::string>& g) { m_impl->dragAndDrop->SetGroups(g); }
void AIUpscalingWindowPresenter::SetTranslateFunctor(const Utils::TranslateFunctor& f) { m_impl->dragAndDrop->SetTranslateFunctor(f); }
void AIUpscalingWindowPresenter::SetFormatExtensionListFunctor(const Utils::FormatExtensionListFunctor& f)
{
    m_impl->dragAndDrop->SetFormatExtensionListFunctor(f);
}
void AIUpscalingWindowPresenter::SetFormatExtensionTipFunctor(const Utils::FormatExtensionTipFunctor& f)
{
    m_impl->dragAndDrop->SetFormatExtensionTipFunctor(f);
}
void AIUpscalingWindowPresenter::Show() { m_impl->window->Show(); }
void AIUpscalingWindowPresenter::Close() { m_impl->window->Close(); }
// The block is kept by the window alone, which is why IsCloseBlocked asks it.
void AIUpscalingWindowPresenter::SetCloseBlock(bool block) { m_impl->window->SetCloseBlock(block); }
bool AIUpscalingWindowPresenter::IsCloseBlocked() const { return m_impl->window->IsCloseBlocked(); }

}  // namespace Tavrin::Converter::AIUpscaling::Adapters
