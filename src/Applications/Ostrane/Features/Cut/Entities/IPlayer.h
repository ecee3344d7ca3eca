#pragma once
// The player as the cut editor drives it. Reports come on the GUI thread.
#include "Core/EventHandlerList.h"

#include <cstdint>

namespace Tavrin::Converter::Entities {

class IPlayerEventObserver;

class IPlayer : public Core::EventPublisher<IPlayerEventObserver> {
public:
    enum class State : std::int32_t { Playing = 0, Paused = 1 };

    // Paused whenever the player is not playing.
    virtual State GetState() const = 0;
    virtual void SetState(State state) = 0;
    virtual void SetPosition(std::int64_t position) = 0;
    virtual std::int64_t GetPosition() const = 0;
};

class IPlayerEventObserver {
public:
    virtual ~IPlayerEventObserver() = default;
    virtual void OnUpdatePausePlaybackState(IPlayer::State state) = 0;
    virtual void OnPositionChanged(std::int64_t /*position*/) {}
};

}  // namespace Tavrin::Converter::Entities
