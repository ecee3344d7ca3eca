#pragma once
// Local-socket peers are accepted only when they run under our own user id.
#include <QtGlobal>

#include <optional>

#include <sys/types.h>

namespace Tavrin::App {

// The user id of the process at the other end of a connected local socket (SO_PEERCRED).
std::optional<uid_t> PeerUserId(qintptr socketDescriptor);
// True when the peer's user id is known and equals ours.
bool IsAcceptedPeer(std::optional<uid_t> peerUid, uid_t ownUid);
bool IsPeerOfSameUser(qintptr socketDescriptor);

}  // namespace Tavrin::App
