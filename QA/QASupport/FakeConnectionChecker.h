#pragma once
// A connection checker that always says there is no connection.
#include "App/Network/IInternetConnectionChecker.h"

namespace Tavrin::App {

class FakeConnectionChecker : public IInternetConnectionChecker {
public:
    bool check() override { return m_connected; }
    bool isConnected() override { return false; }

private:
    bool m_connected = false;
};

}  // namespace Tavrin::App
