/*
 * Passes the crop overlay picture on to the video renderer linked at the moment. The renderer
 * pointer is swapped and read under the mutex, and drawing works on its own shared copy, so a
 * renderer unlinked meanwhile stays alive until the call returns. A null image is handed over as a
 * null frame.
 */
#include "src/Applications/Ostrane/Features/Crop/Adapters/PlayerController.h"

#include "Player/IVideoRenderer.h"
#include "Player/VideoFrame.h"
#include "Player/Widgets/VideoPlaybackOpenglWindow.h"

#include <QImage>

namespace Tavrin::Converter::Adapters {

PlayerController& PlayerController::GetInstanse()
{
    static PlayerController instance;
    return instance;
}

void PlayerController::RegisterEventHandler(UseCases::IPlayerControllerObserver* observer) { m_observers.Add(observer); }
void PlayerController::UnregisterEventHandler(UseCases::IPlayerControllerObserver* observer) { m_observers.Remove(observer); }

void PlayerController::SetRenderer(const std::shared_ptr<Player::IVideoRenderer>& renderer)
{
    std::lock_guard lock(m_mutex);
    m_renderer = renderer;
}

std::shared_ptr<Player::IVideoRenderer> PlayerController::GetRenderer() const
{
    std::lock_guard lock(m_mutex);
    return m_renderer;
}

void PlayerController::UpdateOverlayImage(const QImage& image)
{
    // GetRenderer has released the lock by now, so the display call runs without it and may lead
    // back into this class.
    const auto renderer = GetRenderer();
    if (!renderer)
        return;
    // Copied into a frame of pixel format 28 (BGRA); the image is already in device pixels.
    renderer->DisplayOverlayImage(image.isNull() ? nullptr : Player::VideoFrame::FromImage(image),
                                  Player::VideoPlaybackOpenglWindow::kOverlayWholeWindow);
}

}  // namespace Tavrin::Converter::Adapters
