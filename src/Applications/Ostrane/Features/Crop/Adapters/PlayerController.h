#pragma once
// The crop feature's view of the preview player's renderer: the overlay picture it hands
// over is drawn over the whole video window. One per process; the player's effect
// coordinator links the renderer while it lives. GUI thread.
#include "src/Applications/Ostrane/Features/Crop/UseCases/IPlayerController.h"

#include <memory>
#include <mutex>

namespace Tavrin::Player {
class IVideoRenderer;
}

namespace Tavrin::Converter::Adapters {

class PlayerController : public UseCases::IPlayerController {
public:
    static PlayerController& GetInstanse();

    void RegisterEventHandler(UseCases::IPlayerControllerObserver* observer) override;
    void UnregisterEventHandler(UseCases::IPlayerControllerObserver* observer) override;
    // Without a linked renderer the image goes nowhere.
    void UpdateOverlayImage(const QImage& image) override;

    // An empty pointer unlinks.
    void SetRenderer(const std::shared_ptr<Player::IVideoRenderer>& renderer);
    std::shared_ptr<Player::IVideoRenderer> GetRenderer() const;

private:
    PlayerController() = default;

    Core::EventHandlerList<UseCases::IPlayerControllerObserver> m_observers;
    mutable std::mutex m_mutex;
    std::shared_ptr<Player::IVideoRenderer> m_renderer;
};

}  // namespace Tavrin::Converter::Adapters
