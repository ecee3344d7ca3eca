/*
 * Asks the kernel which user is behind a connected local socket and compares that with our own
 * user id.
 */
#include "App/LocalSocket/PeerCredentials.h"

#include <sys/socket.h>
#include <unistd.h>

namespace Tavrin::App {

std::optional<uid_t> PeerUserId(qintptr socketDescriptor)
{
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    // On any failure, or a length showing the structure was not wholly filled, the id is unknown
    // and IsAcceptedPeer refuses the peer.
    if (socketDescriptor < 0 ||
        ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof(cred))
        return std::nullopt;
    return cred.uid;
}

bool IsAcceptedPeer(std::optional<uid_t> peerUid, uid_t ownUid) { return peerUid && *peerUid == ownUid; }

bool IsPeerOfSameUser(qintptr socketDescriptor)
{
    return IsAcceptedPeer(PeerUserId(socketDescriptor), ::getuid());
}

}  // namespace Tavrin::App
