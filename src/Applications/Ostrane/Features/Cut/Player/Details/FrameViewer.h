#pragma once
// The hover thumbnail over the cut timeline: the source frame under the mouse, 142 x 85,
// with its time, in a small window that follows the mouse above the track. Frames come from
// the shared frame-viewer controller; while one is being made only the newest position
// waits, so the picture keeps up with the mouse.
#include "src/Applications/Ostrane/Features/AIUpscaling/UseCases/IFrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"

#include <QFrame>
#include <QPointer>

#include <memory>
#include <optional>

class QLabel;

namespace Tavrin::Converter::Adapters {
class FrameViewerController;
}

namespace Tavrin::Converter::Details {

class Timeline;

class FrameViewer : public QFrame, public UseCases::IFrameViewerControllerObserver, public Adapters::ITimelineObserver {
    Q_OBJECT
public:
    static constexpr int kWidth = 142;
    static constexpr int kHeight = 85;

    // The timeline must outlive the viewer.
    FrameViewer(Timeline* timeline, QWidget* parent);
    ~FrameViewer() override;

    // The edited item (its source is read at each request); null: no pictures.
    void SetItem(const std::shared_ptr<Entities::IItem>& item);
    void OnFrameDone(const QImage& frame, UseCases::FrameType type, std::int64_t time) override;
    // Where the window goes for a mouse at x (timeline pixels): centred above, kept inside.
    static QPoint Placement(const QRect& timelineOnScreen, int x, const QSize& size);

    void OnMousePositionChanged(double relativeX, bool leftButtonDown) override;
    void OnMouseEntered() override {}
    void OnMouseLeft() override;
    void OnPlaybackMarkerUnderMouse(bool) override {}

    QLabel* Picture() const { return m_picture; }

private:
    QPointer<Timeline> m_timeline;
    std::unique_ptr<Adapters::FrameViewerController> m_controller;
    QLabel* m_picture;
    QLabel* m_time;
    bool m_hovering = false;
    std::optional<std::int64_t> m_waiting;  // the newest position asked while busy
};

}  // namespace Tavrin::Converter::Details
