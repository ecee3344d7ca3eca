#pragma once
// The hover thumbnail over the cut timeline: the source frame under the mouse, 142 x 85,
// with its time, in a small window that follows the mouse above the track.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ThumbnailFrameController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/ITimeline.h"

#include <QFrame>
#include <QPointer>

#include <memory>

class QLabel;

namespace Tavrin::Converter::Details {

class Timeline;

class FrameViewer : public QFrame, public Adapters::IFrameViewerObserver, public Adapters::ITimelineObserver {
    Q_OBJECT
public:
    static constexpr int kWidth = 142;
    static constexpr int kHeight = 85;

    // The timeline must outlive the viewer.
    FrameViewer(Timeline* timeline, QWidget* parent);
    ~FrameViewer() override;

    void SetItem(const ioPath& source);
    void OnFrameDone(const QImage& frame, Adapters::FrameType type, std::int64_t time) override;
    // Where the window goes for a mouse at x (timeline pixels): centred above, kept inside.
    static QPoint Placement(const QRect& timelineOnScreen, int x, const QSize& size);

    void OnMousePositionChanged(double relativeX, bool leftButtonDown) override;
    void OnMouseEntered() override {}
    void OnMouseLeft() override;
    void OnPlaybackMarkerUnderMouse(bool) override {}

    QLabel* Picture() const { return m_picture; }

private:
    QPointer<Timeline> m_timeline;
    std::unique_ptr<Adapters::ThumbnailFrameController> m_controller;
    QLabel* m_picture;
    QLabel* m_time;
    bool m_hovering = false;
};

}  // namespace Tavrin::Converter::Details
