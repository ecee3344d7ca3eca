#pragma once
// The crop frame over the player as the crop use case drives it. Frames are relative to
// the work rectangle (the picture); ratios are width / height. GUI thread.
#include "Core/EventHandlerList.h"

#include <QRectF>
#include <Qt>

namespace Tavrin::Converter::UseCases {

class ICropAreaPresenterObserver {
public:
    virtual ~ICropAreaPresenterObserver() = default;
    virtual void OnNeedUpdateOverlay() = 0;
    virtual void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio) = 0;
    virtual void OnCursorChanged(Qt::CursorShape shape) = 0;
    virtual void OnHandleResizing() = 0;
};

class ICropAreaPresenter : public Core::EventPublisher<ICropAreaPresenterObserver> {
public:
    ~ICropAreaPresenter() override = default;
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual void SetRelativeFrameInScene(const QRectF& relative) = 0;
    virtual void SetCropAreaEnabled(bool on) = 0;
    virtual void SetAspectRatio(double ratio) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
};

}  // namespace Tavrin::Converter::UseCases
