#pragma once
// Keeps onboarding tooltips inside a frame less the given margins (left, top, right,
// bottom), in the frame's window coordinates.
#include "HelpSystem/Adapters/IFrameContentLimiter.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace Tavrin::HelpSystem::Details {

class FrameContentLimiter : public Adapters::IFrameContentLimiter {
public:
    FrameContentLimiter(QWidget* frame, int left, int top, int right, int bottom);
    // Empty once the frame is gone.
    QRect GetLimitRect() const override;

private:
    QPointer<QWidget> m_frame;
    QMargins m_margins;
};

}  // namespace Tavrin::HelpSystem::Details
