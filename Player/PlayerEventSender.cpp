/*
 * Fans the engine's reports out to the registered observers. Each Send method wraps one observer
 * callback in a lambda and hands it to Deliver, which runs it on the calling thread for a snapshot
 * of the list. Two mutexes split the work: listMutex guards the vector for short moments,
 * deliveryMutex spans a whole delivery. Where both are held, deliveryMutex is taken first.
 */
#include "Player/PlayerEventSender.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Tavrin::Player {

struct PlayerEventSender::Impl {
    std::mutex listMutex;
    std::vector<IPlayerEventObserver*> observers;
    // Held while reports are delivered, so Unregister can wait for one in flight.
    std::recursive_mutex deliveryMutex;

    // Works on a copy because a handler may call Register or Unregister and change the vector
    // mid-loop; listMutex is free during the call for the same reason. With A and B registered, if
    // A's handler unregisters B, B fails the lookup and is skipped; an observer that A adds is not
    // in the copy and misses this report.
    template <class F>
    void Deliver(F call)
    {
        std::lock_guard delivery(deliveryMutex);
        std::vector<IPlayerEventObserver*> snapshot;
        {
            std::lock_guard lock(listMutex);
            snapshot = observers;
        }
        for (IPlayerEventObserver* o : snapshot) {
            {
                std::lock_guard lock(listMutex);  // gone since the snapshot: skip it
                if (std::find(observers.begin(), observers.end(), o) == observers.end())
                    continue;
            }
            call(o);
        }
    }
};

PlayerEventSender::PlayerEventSender() : m_impl(MakePropagateConst<Impl>()) {}
PlayerEventSender::~PlayerEventSender() = default;

void PlayerEventSender::Register(IPlayerEventObserver* observer)
{
    std::lock_guard lock(m_impl->listMutex);
    if (observer && std::find(m_impl->observers.begin(), m_impl->observers.end(), observer) == m_impl->observers.end())
        m_impl->observers.push_back(observer);
}

void PlayerEventSender::Unregister(IPlayerEventObserver* observer)
{
    {
        // This lock must end before the wait below: Deliver takes listMutex while holding
        // deliveryMutex, so holding both here in the opposite order could deadlock.
        std::lock_guard lock(m_impl->listMutex);
        auto& v = m_impl->observers;
        v.erase(std::remove(v.begin(), v.end(), observer), v.end());
    }
    // Wait for a report being delivered on another thread (the recursive mutex lets a
    // handler unregister itself).
    std::lock_guard wait(m_impl->deliveryMutex);
}

void PlayerEventSender::SendPosition(int64_t position)
{
    m_impl->Deliver([&](IPlayerEventObserver* o) { o->HandlePosChange(position); });
}

void PlayerEventSender::SendStatus(IPlayerControl::Statuses status)
{
    m_impl->Deliver([&](IPlayerEventObserver* o) { o->HandleStatusChange(status); });
}

void PlayerEventSender::SendError(const std::string& description)
{
    m_impl->Deliver([&](IPlayerEventObserver* o) { o->HandleStreamError(description); });
}

void PlayerEventSender::SendNoSoundOutput()
{
    m_impl->Deliver([](IPlayerEventObserver* o) { o->HandleNoSoundOutput(); });
}

const char* StatusName(IPlayerControl::Statuses status)
{
    switch (status) {
    case IPlayerControl::psPlaybackStopped: return "psPlaybackStopped";
    case IPlayerControl::psPlaybackBeingStopped: return "psPlaybackBeingStopped";
    case IPlayerControl::psPlaybackStarted: return "psPlaybackStarted";
    case IPlayerControl::psPlaybackBeingStarted: return "psPlaybackBeingStarted";
    case IPlayerControl::psStreamVideoHasBeenSet: return "psStreamVideoHasBeenSet";
    case IPlayerControl::psStreamAudioHasBeenSet: return "psStreamAudioHasBeenSet";
    case IPlayerControl::psPlaybackStoppedOnEOS: return "psPlaybackStoppedOnEOS";
    }
    // Reached by a value that none of the cases lists.
    return "unknown";
}

}  // namespace Tavrin::Player
