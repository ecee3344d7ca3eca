#pragma once
// Between the crop use case, the crop panel and the frame on the player: aspect types become
// ratios, the picture's rectangle becomes logical pixels of the window that shows it, and
// the frame's events go on to the use case. Works without a frame too (calls on it are then
// skipped). GUI thread.
#include "src/Applications/Ostrane/Features/Crop/Adapters/ICropPanelPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropAreaPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropPresenter.h"

#include <functional>
#include <memory>
#include <optional>

namespace Tavrin::Converter::Adapters {

class CropPresenter : public UseCases::ICropPresenter,
                      public UseCases::ICropAreaPresenterObserver,
                      public ICropPanelPresenterObserver {
public:
    // devicePixelRatio: that of the window showing the player; empty means 1.
    explicit CropPresenter(std::shared_ptr<ICropPanelPresenter> panelPresenter, std::function<double()> devicePixelRatio = {});
    ~CropPresenter() override;

    // The ratio's aspect type: a preset's ratio exactly, else 0.
    static AspectType TypeOfRatio(double ratio);

    void RegisterEventHandler(UseCases::ICropPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::ICropPresenterObserver* observer) override;
    void SetCropAreaPresenter(const std::shared_ptr<UseCases::ICropAreaPresenter>& area) override;
    void SetWorkRect(const QRectF& rect) override;
    void SetRelativeFrame(const QRectF& relative) override;
    void SetCropAreaEnabled(bool on) override;
    void SetAspectRatio(double ratio) override;
    void SetKeepAspectRatio(bool keep) override;
    void UpdateResolutionSize(const std::pair<unsigned, unsigned>& size) override;
    void UpdateOriginalAspectRatio(const std::pair<unsigned, unsigned>& size) override;
    void RefreshWorkRect() override;
    void UpdateFrameOrientation(const std::pair<unsigned, unsigned>& size) override;

    // UseCases::ICropAreaPresenterObserver
    void OnNeedUpdateOverlay() override;
    void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio) override;
    void OnCursorChanged(Qt::CursorShape shape) override;
    void OnHandleResizing() override;
    // ICropPanelPresenterObserver
    void OnAspectRatioChanged(AspectType type) override;
    void OnKeepProportionsAspectRatioChanged(bool keep) override;
    void OnFrameOrientationChanged(FrameOrientation orientation) override;

private:
    Core::EventHandlerList<UseCases::ICropPresenterObserver> m_observers;
    std::shared_ptr<ICropPanelPresenter> m_panelPresenter;
    std::function<double()> m_devicePixelRatio;
    std::shared_ptr<UseCases::ICropAreaPresenter> m_cropAreaPresenter;
    QRectF m_workRect;
    std::optional<double> m_originalAspectRatio;
    std::optional<double> m_aspectRatio;
};

}  // namespace Tavrin::Converter::Adapters
