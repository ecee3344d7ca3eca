#pragma once
// The crop feature's view of the player window: the cursor of the video surface, the
// invisible overlay view over it (its scene holds the crop frame), the picture's rectangle
// and the view mode. One per process; the player's effect coordinator links it and reports
// sizes and modes, the player mediator installs the mode switch. Sizes come from the video
// window as it paints; everything else on the GUI thread.
#include "src/Applications/Ostrane/Features/Crop/UseCases/IPlayerWindowPresenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <mutex>

namespace Tavrin::Converter {

class SelectionFrameWidget;

namespace Adapters {

class PlayerWindowPresenter : public UseCases::IPlayerWindowPresenter {
public:
    using ModeCallback = std::function<void(PlayerMode)>;

    static PlayerWindowPresenter& GetInstanse();

    void RegisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer) override;
    void UnregisterEventHandler(UseCases::IPlayerWindowPresenterObserver* observer) override;
    void UpdateCursor(Qt::CursorShape shape) override;
    void UpdateSceeneRect() override;
    QImage GetOverlayImage() override;
    QRectF GetOverlayImageRect() override;
    PlayerMode GetPlayerMode() const override;
    // Asks the player through the installed callback; stores nothing.
    void SetPlayerMode(PlayerMode mode) override;
    bool IsSizeChanged() const override;
    void SetSizeChanged(bool changed) override;

    // The coordinator's side. window is the video surface; view lies over it. Linking
    // forgets the mode and the rectangle of an earlier player.
    void SetLinks(QWidget* playerWidget, QWidget* window, SelectionFrameWidget* view);
    void SetCropActive(bool active);
    bool IsCropActive() const;
    // The picture's rectangle in device pixels, as the window reports it; from another
    // thread than the GUI thread it is handled there later.
    void SizeChange(const QRectF& rect);
    // The mode the player now shows; observers hear it while crop is active.
    void PlayerModeChange(PlayerMode mode);
    // An empty callback uninstalls.
    void SetPlayerModeCallback(ModeCallback callback);

private:
    PlayerWindowPresenter() = default;

    Core::EventHandlerList<UseCases::IPlayerWindowPresenterObserver> m_observers;
    QPointer<QWidget> m_playerWidget;
    QPointer<QWidget> m_window;
    QPointer<SelectionFrameWidget> m_view;
    mutable std::mutex m_mutex;
    bool m_cropActive = false;
    PlayerMode m_playerMode = static_cast<PlayerMode>(0);
    ModeCallback m_modeCallback;
    QRectF m_overlayImageRect{0, 0, 0, 0};
    bool m_sizeChanged = false;
};

}  // namespace Adapters
}  // namespace Tavrin::Converter
