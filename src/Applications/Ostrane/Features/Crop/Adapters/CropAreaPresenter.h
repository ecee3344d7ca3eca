#pragma once
// Relays the crop use case's requests to the frame's control and its events back, adding
// the frame's own width / height to every geometry change. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropAreaControl.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropAreaPresenter.h"

#include <memory>

namespace Tavrin::Converter::Adapters {

class CropAreaPresenter : public UseCases::ICropAreaPresenter, public ICropAreaControlObserver {
public:
    explicit CropAreaPresenter(const std::shared_ptr<ICropAreaControl>& control);
    ~CropAreaPresenter() override;

    void RegisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropAreaPresenterObserver* observer) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetRelativeFrameInScene(const QRectF& relative) override;
    void SetCropAreaEnabled(bool on) override;
    void SetAspectRatio(double ratio) override;
    void SetKeepAspectRatio(bool keep) override;

    void OnNeedUpdate() override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame) override;
    void OnHandleResizing() override;

private:
    Core::EventHandlerList<UseCases::ICropAreaPresenterObserver> m_observers;
    std::shared_ptr<ICropAreaControl> m_control;
};

}  // namespace Tavrin::Converter::Adapters
