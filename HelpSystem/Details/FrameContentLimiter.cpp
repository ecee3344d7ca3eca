/*
 * Works out the limit on each call from the frame's current place and size, so nothing has to be
 * updated when the frame moves.
 */
#include "HelpSystem/Details/FrameContentLimiter.h"

namespace Tavrin::HelpSystem::Details {

FrameContentLimiter::FrameContentLimiter(QWidget* frame, int left, int top, int right, int bottom)
    : m_frame(frame), m_margins(left, top, right, bottom)
{
}

QRect FrameContentLimiter::GetLimitRect() const
{
    if (!m_frame)
        return {};
    const QWidget* window = m_frame->window();
    const QRect inWindow(m_frame->mapTo(window, QPoint(0, 0)), m_frame->size());
    // A 400 by 300 frame at (0, 50) with margins of 10 gives 380 by 280 at (10, 60).
    return inWindow.marginsRemoved(m_margins);
}

}  // namespace Tavrin::HelpSystem::Details
