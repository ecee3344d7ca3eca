#pragma once
// The crop use case. While the crop page is open (Init .. DeInit) it shows the item's crop
// as a frame over the source picture, writes each frame the user sets into the item, keeps
// the panel's ratio, proportions and output resolution in step, and shows the whole picture,
// not editable, while the player shows the output. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropController.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropInteractor.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/ICropPresenter.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/IPlayerController.h"
#include "src/Applications/Ostrane/Features/Crop/UseCases/IPlayerWindowPresenter.h"

#include <memory>
#include <optional>

namespace Tavrin::Converter::UseCases {

class CropInteractor : public ICropInteractor,
                       public ICropControllerObserver,
                       public ICropPresenterObserver,
                       public IPlayerWindowPresenterObserver {
public:
    CropInteractor(std::shared_ptr<ICropPresenter> presenter, std::shared_ptr<ICropController> controller,
                   IPlayerController& playerController, IPlayerWindowPresenter& playerWindowPresenter);
    ~CropInteractor() override;

    void RegisterEventHandler(ICropInteractorObserver* observer) override;
    void UnregisterEventHandler(ICropInteractorObserver* observer) override;

    void Init() override;
    void DeInit() override;
    void SetCallBack(const std::function<void()>& callBack) override;
    void UpdateOverlay() override;
    void ResetToDefault() override;
    // The "Output resolution" again, after a turn made beside the crop.
    void RefreshResolution() { UpdateResolutionSize(); }

    // ICropControllerObserver
    void OnEffectUpdated() override;
    // ICropPresenterObserver
    void OnNeedUpdateOverlay() override;
    void OnAreaCursorChanged(Qt::CursorShape shape) override;
    void OnSelectionFrameGeometryChanged(const QRectF& relativeFrame, double aspectRatio) override;
    void OnAspectRatioChanged(double ratio) override;
    void OnKeepProportionsAspectRatioChanged(bool keep) override;
    // IPlayerWindowPresenterObserver
    void OnSizeChange(const QRectF& rect) override;
    void OnPlayerModeChange(PlayerMode mode) override;

private:
    void Update();
    void UpdateResolutionSize();
    bool IsOutputView() const;
    void BackToInputView();

    Core::EventHandlerList<ICropInteractorObserver> m_observers;
    std::shared_ptr<ICropPresenter> m_presenter;
    std::shared_ptr<ICropController> m_controller;
    IPlayerController& m_playerController;
    IPlayerWindowPresenter& m_playerWindowPresenter;
    std::function<void()> m_callBack;
    QRectF m_relativeRect;
    std::optional<double> m_aspectRatio;
    std::optional<bool> m_keepAspectRatio;
    bool m_outputView = false;
    bool m_updateDone = false;
};

}  // namespace Tavrin::Converter::UseCases
