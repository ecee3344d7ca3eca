#pragma once
// The hover thumbnail over the player's timeline: a 142 x 85 picture in a small frameless
// window that stays on top, placed just above the timeline at the pointer and kept within
// the timeline's extent. Always a top-level window of its own.
#include "src/Applications/Ostrane/Features/Cut/Player/Adapters/IFrameViewer.h"

#include <QFrame>
#include <QPointer>

class QLabel;

namespace Tavrin::Converter::Details {

class Timeline;

class FrameViewer : public QFrame, public Adapters::IFrameViewer {
public:
    static constexpr int kWidth = 142;
    static constexpr int kHeight = 85;

    FrameViewer(Timeline* timeline, QWidget* parent);
    ~FrameViewer() override;

    void SetImage(const QImage& image) override;
    void SetPosition(double relativeX) override;
    void Show() override;
    void Hide() override;
    void Clear() override;

    // The window's left and top in the timeline's top-level window: timelineTopLeft there,
    // the timeline's width and its usable track width, and the pointer's relative position.
    static QPoint Placement(QPoint timelineTopLeft, int timelineWidth, int trackWidth, double relativeX);

    QLabel* Picture() const { return m_picture; }

private:
    QPointer<Timeline> m_timeline;
    QLabel* m_picture;
};

}  // namespace Tavrin::Converter::Details
