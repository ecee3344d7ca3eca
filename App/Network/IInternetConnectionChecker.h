#pragma once
// Whether the machine has a network connection. Looks only at local network state;
// no outside host is contacted.
namespace Tavrin::App {

class IInternetConnectionChecker {
public:
    virtual ~IInternetConnectionChecker() = default;
    // The latest known state (refreshed every interval).
    virtual bool check() = 0;
    // The state right now.
    virtual bool isConnected() = 0;
};

}  // namespace Tavrin::App
