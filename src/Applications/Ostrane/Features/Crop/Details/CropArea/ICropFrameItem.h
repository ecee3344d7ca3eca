#pragma once
// The crop frame over the picture. Frames given to it are relative to the work rectangle;
// the selection rectangle is the frame in its own units, (0, 0, width, height). GUI thread.
#include "Core/EventHandlerList.h"

#include <QRectF>
#include <Qt>

namespace Tavrin::Converter::Details {

class ICropFrameItemObserver {
public:
    virtual ~ICropFrameItemObserver() = default;
    virtual void OnNeedUpdate() = 0;
    virtual void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    virtual void OnHandleResizing() = 0;
};

class ICropFrameItem : public Core::EventPublisher<ICropFrameItemObserver> {
public:
    ~ICropFrameItem() override = default;
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual void SetRelativeFrameInScene(const QRectF& relative) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual void SetAspectRatio(double ratio) = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual QRectF GetSelectionFrameRect() const = 0;
};

}  // namespace Tavrin::Converter::Details
