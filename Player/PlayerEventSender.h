#pragma once
// The observers of one engine. Registering is thread-safe; after Unregister returns no
// report reaches that observer any more, unless Unregister is called from a report.
#include "Core/PropagateConstPtr.h"
#include "Player/IPlayerEventObserver.h"

namespace Tavrin::Player {

class PlayerEventSender {
public:
    PlayerEventSender();
    ~PlayerEventSender();
    PlayerEventSender(const PlayerEventSender&) = delete;
    PlayerEventSender& operator=(const PlayerEventSender&) = delete;

    // A null or already registered observer is ignored.
    void Register(IPlayerEventObserver* observer);
    void Unregister(IPlayerEventObserver* observer);

    // Engine side: calls every observer registered at the time of the call.
    void SendPosition(int64_t position);
    void SendStatus(IPlayerControl::Statuses status);
    void SendError(const std::string& description);
    void SendNoSoundOutput();

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Player
