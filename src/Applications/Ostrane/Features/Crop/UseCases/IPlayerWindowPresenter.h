#pragma once
// The player window as the crop feature sees it: the picture's rectangle, the overlay scene
// over it, the cursor and the view mode. GUI thread.
#include "Core/EventHandlerList.h"

#include <QImage>
#include <QRectF>
#include <Qt>

#include <cstdint>

namespace Tavrin::Converter::UseCases {

// 1 the source, 2 the item as it will be converted.
struct PlayerModes {
    enum PlayerMode : int32_t { InputMode = 1, OutputMode = 2 };
};

class IPlayerWindowPresenterObserver : public PlayerModes {
public:
    virtual ~IPlayerWindowPresenterObserver() = default;
    // The picture's rectangle in device pixels.
    virtual void OnSizeChange(const QRectF& rect) = 0;
    virtual void OnPlayerModeChange(PlayerMode mode) = 0;
};

class IPlayerWindowPresenter : public Core::EventPublisher<IPlayerWindowPresenterObserver>, public PlayerModes {
public:
    ~IPlayerWindowPresenter() override = default;
    virtual void UpdateCursor(Qt::CursorShape shape) = 0;
    virtual void UpdateSceeneRect() = 0;
    // The overlay scene rendered in device pixels.
    virtual QImage GetOverlayImage() = 0;
    // The picture's rectangle in the player window, in device pixels.
    virtual QRectF GetOverlayImageRect() = 0;
    virtual PlayerMode GetPlayerMode() const = 0;
    // Asks the player for the mode; the change comes back through OnPlayerModeChange.
    virtual void SetPlayerMode(PlayerMode mode) = 0;
    virtual bool IsSizeChanged() const = 0;
    virtual void SetSizeChanged(bool changed) = 0;
};

}  // namespace Tavrin::Converter::UseCases
