#include "src/Applications/Ostrane/Features/Cut/Player/Details/FrameViewer.h"

#include "src/Applications/Ostrane/Features/AIUpscaling/Adapters/FrameViewerController.h"
#include "src/Applications/Ostrane/Features/Cut/Player/Details/Timeline.h"

#include <QCursor>
#include <QLabel>
#include <QTime>
#include <QVBoxLayout>

namespace Tavrin::Converter::Details {

FrameViewer::FrameViewer(Timeline* timeline, QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint),
      m_timeline(timeline),
      m_controller(std::make_unique<Adapters::FrameViewerController>())
{
    m_controller->SetPictureSize(QSize(kWidth, kHeight));
    setObjectName("frameViewer");
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_picture = new QLabel(this);
    m_picture->setObjectName("frameViewerPicture");
    m_picture->setFixedSize(kWidth, kHeight);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setStyleSheet("background: black;");
    m_time = new QLabel(this);
    m_time->setObjectName("frameViewerTime");
    m_time->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(m_picture);
    layout->addWidget(m_time);
    m_controller->RegisterEventHandler(this);
    timeline->RegisterEventHandler(static_cast<Adapters::ITimelineObserver*>(this));
}

FrameViewer::~FrameViewer()
{
    if (m_timeline)
        m_timeline->UnregisterEventHandler(static_cast<Adapters::ITimelineObserver*>(this));
    m_controller->UnregisterEventHandler(this);
}

void FrameViewer::SetItem(const std::shared_ptr<Entities::IItem>& item)
{
    m_waiting.reset();
    if (item)
        m_controller->SetItem(item);
    else
        m_controller->Reset();
}

QPoint FrameViewer::Placement(const QRect& area, int x, const QSize& size)
{
    const int left = std::clamp(area.left() + x - size.width() / 2, area.left(), std::max(area.left(), area.right() - size.width()));
    return {left, area.top() - size.height() - 4};
}

void FrameViewer::OnMousePositionChanged(double relativeX, bool leftButtonDown)
{
    if (!m_timeline || leftButtonDown || relativeX < 0 || relativeX > 1) {
        OnMouseLeft();
        return;
    }
    m_hovering = true;
    const std::int64_t start = m_timeline->GetZoomStart();
    const std::int64_t end = m_timeline->GetZoomEnd();
    const auto time = start + static_cast<std::int64_t>(relativeX * static_cast<double>(end - start));
    if (m_controller->IsBusy())
        m_waiting = time;
    else
        m_controller->RequestFrame(time, UseCases::FRAME_SOURCE);
    const QRect area(m_timeline->mapToGlobal(QPoint(0, 0)), m_timeline->size());
    move(Placement(area, m_timeline->mapFromGlobal(QCursor::pos()).x(), sizeHint()));
}

void FrameViewer::OnMouseLeft()
{
    m_hovering = false;
    m_waiting.reset();
    hide();
}

void FrameViewer::OnFrameDone(const QImage& frame, UseCases::FrameType, std::int64_t time)
{
    if (m_waiting && !m_controller->IsBusy()) {
        m_controller->RequestFrame(*m_waiting, UseCases::FRAME_SOURCE);
        m_waiting.reset();
    }
    if (!m_hovering || frame.isNull())
        return;
    m_picture->setPixmap(QPixmap::fromImage(frame));
    m_time->setText(QTime(0, 0).addMSecs(static_cast<int>(time / 1000)).toString("hh:mm:ss.zzz"));
    if (!isVisible())
        show();
}

}  // namespace Tavrin::Converter::Details
