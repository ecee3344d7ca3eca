/*
 * Shows a scaled frame picture in a frameless tool window above the timeline. SetImage fills the
 * label, SetPosition turns a relative track position into screen coordinates through Placement,
 * and Show opens the window only when there is a picture. A null image changes nothing, so the
 * previous picture stays until Clear.
 */
#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"

#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace Tavrin::Converter::Details {

FrameViewer::FrameViewer(Timeline* timeline, QWidget* parent) : QFrame(parent), m_timeline(timeline)
{
    setObjectName("frameViewer");
    m_picture = new QLabel(this);
    m_picture->setObjectName("framePreview");
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_picture);
    m_picture->setAlignment(Qt::AlignCenter);
    // Always its own window, whoever made it.
    setParent(nullptr, windowFlags());
}

FrameViewer::~FrameViewer() = default;

void FrameViewer::SetImage(const QImage& image)
{
    if (image.isNull())
        return;
    m_picture->setPixmap(
        QPixmap::fromImage(image).scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QPoint FrameViewer::Placement(QPoint p, int timelineWidth, int trackWidth, double r)
{
    const int w = timelineWidth - 1;
    // With p.x() 20, a timeline 800 wide and a track of 780, r 0.5 gives 390 + 20 - 55 = 355. At r
    // 1 it is 745, which the next line cuts to 20 + 799 - 143 = 676. The outer max wins when the
    // timeline is narrower than the picture, so their left edges then line up.
    const int x = static_cast<int>(r * trackWidth + p.x()) - 55;
    const int left = std::max(p.x(), std::min(p.x() + w - (kWidth + 1), x));
    // The bottom edge 12 pixels above the timeline.
    return {left, p.y() - (kHeight + 12)};
}

void FrameViewer::SetPosition(double relativeX)
{
    if (!m_timeline)
        return;
    QWidget* top = m_timeline->window();
    const QPoint p = m_timeline->mapTo(top, QPoint(0, 0));
    const QPoint at = Placement(p, m_timeline->width(), m_timeline->UsableTrackWidth(), relativeX);
    const QPoint g = top->mapToGlobal(QPoint(0, 0));
    resize(kWidth, kHeight);
    move(g + at);
}

void FrameViewer::Show()
{
    // With no pixmap, as after Clear, no empty window is opened.
    if (!m_picture->pixmap(Qt::ReturnByValue).isNull())
        show();
}

void FrameViewer::Hide() { hide(); }

void FrameViewer::Clear() { m_picture->clear(); }

}  // namespace Tavrin::Converter::Details
