#pragma once
// The crop frame item's control as the crop-area presenter sees it. Frames are relative to
// the work rectangle; the selection rectangle is in the item's own units. GUI thread.
#include "Core/EventHandlerList.h"

#include <QRectF>
#include <Qt>

namespace Tavrin::Converter::Adapters {

class ICropAreaControlObserver {
public:
    virtual ~ICropAreaControlObserver() = default;
    virtual void OnNeedUpdate() = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    virtual void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) = 0;
    virtual void OnHandleResizing() = 0;
};

class ICropAreaControl : public Core::EventPublisher<ICropAreaControlObserver> {
public:
    ~ICropAreaControl() override = default;
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual void SetRelativeFrameInScene(const QRectF& relative) = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual void SetAspectRatio(double ratio) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual QRectF GetSelectionFrameRect() const = 0;
};

}  // namespace Tavrin::Converter::Adapters
