#pragma once
// Who hears of a selection frame on a graphics scene: the frame was moved or resized (as a
// frame relative to the work rect), it needs repainting, or the cursor over it changes.
#include <QRectF>
#include <Qt>

namespace Tavrin::Gui {

class ISelectionFrameEventHandler {
public:
    virtual ~ISelectionFrameEventHandler() = default;
    virtual void OnNeedUpdate() = 0;
    virtual void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
};

}  // namespace Tavrin::Gui
