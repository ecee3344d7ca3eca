#pragma once
// Between the crop use case and what the user sees: the frame on the player and the crop
// panel. GUI thread; observers are told synchronously.
#include "Core/EventHandlerList.h"

#include <QRectF>
#include <Qt>

#include <memory>
#include <utility>

namespace Tavrin::Converter::UseCases {

class ICropAreaPresenter;

class ICropPresenterObserver {
public:
    virtual ~ICropPresenterObserver() = default;
    virtual void OnNeedUpdateOverlay() = 0;
    virtual void OnAreaCursorChanged(Qt::CursorShape shape) = 0;
    virtual void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio) = 0;
    virtual void OnAspectRatioChanged(double ratio) = 0;
    virtual void OnKeepProportionsAspectRatioChanged(bool keep) = 0;
};

class ICropPresenter : public Core::EventPublisher<ICropPresenterObserver> {
public:
    ~ICropPresenter() override = default;
    virtual void SetCropAreaPresenter(const std::shared_ptr<ICropAreaPresenter>& area) = 0;
    // The picture's rectangle in device pixels.
    virtual void SetWorkRect(const QRectF& rect) = 0;
    virtual void SetRelativeFrame(const QRectF& relative) = 0;
    virtual void SetCropAreaEnabled(bool on) = 0;
    virtual void SetAspectRatio(double ratio) = 0;
    virtual void SetKeepAspectRatio(bool keep) = 0;
    virtual void UpdateResolutionSize(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void UpdateOriginalAspectRatio(const std::pair<unsigned, unsigned>& size) = 0;
    virtual void RefreshWorkRect() = 0;
    virtual void UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size) = 0;
};

}  // namespace Tavrin::Converter::UseCases
