#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/FrameViewerPresenter.h"

#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IFrameViewer.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"

#include <algorithm>

namespace Tavrin::Converter::Adapters {

struct FrameViewerPresenter::Impl : ITimelineObserver {
    FrameViewerPresenter& owner;
    std::shared_ptr<ITimeline> timeline;
    std::shared_ptr<IFrameViewer> viewer;
    Core::EventHandlerList<UseCases::IFrameViewerPresenterObserver> observers;

    Impl(FrameViewerPresenter& o, std::shared_ptr<ITimeline> t, std::shared_ptr<IFrameViewer> v)
        : owner(o), timeline(std::move(t)), viewer(std::move(v))
    {
        timeline->RegisterEventHandler(static_cast<ITimelineObserver*>(this));
    }
    ~Impl() override { timeline->UnregisterEventHandler(static_cast<ITimelineObserver*>(this)); }

    void OnMousePositionChanged(double relativeX, bool) override
    {
        const std::int64_t t = HoverTime(timeline->GetZoomStart(), timeline->GetZoomEnd(), relativeX);
        owner.SetFrameViewerPosition(relativeX);
        observers.Execute(&UseCases::IFrameViewerPresenterObserver::OnFrameTimeChanged, t);
    }
    void OnMouseEntered() override { viewer->Show(); }
    void OnMouseLeft() override { viewer->Hide(); }
    void OnPlaybackMarkerUnderMouse(bool under) override
    {
        if (under)
            viewer->Hide();
        else
            viewer->Show();
    }
};

FrameViewerPresenter::FrameViewerPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IFrameViewer> viewer)
    : m_impl(MakePropagateConst<Impl>(*this, std::move(timeline), std::move(viewer)))
{
}

FrameViewerPresenter::~FrameViewerPresenter() = default;

std::int64_t FrameViewerPresenter::HoverTime(std::int64_t zs, std::int64_t ze, double relativeX)
{
    const auto t = static_cast<std::int64_t>(static_cast<double>(zs) + static_cast<double>(ze - zs) * relativeX);
    return std::clamp(t, std::min(zs, ze), std::max(zs, ze));
}

void FrameViewerPresenter::RegisterEventHandler(UseCases::IFrameViewerPresenterObserver* o) { m_impl->observers.Add(o); }
void FrameViewerPresenter::UnregisterEventHandler(UseCases::IFrameViewerPresenterObserver* o) { m_impl->observers.Remove(o); }
void FrameViewerPresenter::SetImage(const QImage& image) { m_impl->viewer->SetImage(image); }
void FrameViewerPresenter::SetFrameViewerPosition(double relativeX) { m_impl->viewer->SetPosition(relativeX); }
void FrameViewerPresenter::ResetToDefault() { m_impl->viewer->Clear(); }

}  // namespace Tavrin::Converter::Adapters
