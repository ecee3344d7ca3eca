#pragma once
#include "App/Network/IInternetConnectionChecker.h"

#include <chrono>
#include <memory>

namespace Tavrin::App {

// A checker that re-reads the network interfaces when its last answer is older than the interval.
std::shared_ptr<IInternetConnectionChecker> createInternetConnectionChecker(long long intervalMicroseconds);
// A one-off look at the interfaces: some interface is up, running and not loopback, with an address.
bool IsInternetConnectionAvailable();

}  // namespace Tavrin::App
