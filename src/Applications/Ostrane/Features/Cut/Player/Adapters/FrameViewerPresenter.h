#pragma once
// Turns the timeline's pointer reports into the hover thumbnail's time and place: the time
// is the zoom window's at the pointer; the window shows between entering and leaving the
// timeline and hides while the playback marker is under the pointer.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/Features/Cut/Player/UseCases/IFrameViewerPresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

class ITimeline;
class IFrameViewer;

class FrameViewerPresenter : public UseCases::IFrameViewerPresenter {
public:
    FrameViewerPresenter(std::shared_ptr<ITimeline> timeline, std::shared_ptr<IFrameViewer> viewer);
    ~FrameViewerPresenter() override;

    void RegisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IFrameViewerPresenterObserver* observer) override;
    void SetImage(const QImage& image) override;
    void SetFrameViewerPosition(double relativeX) override;
    void ResetToDefault() override;

    // The time under the pointer for a zoom window, clamped into it.
    static std::int64_t HoverTime(std::int64_t zoomStart, std::int64_t zoomEnd, double relativeX);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Converter::Adapters
