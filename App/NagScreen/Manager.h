#pragma once
// The message-screen manager. No content is configured for this product, so no
// trigger has a screen and nothing is ever shown.
#include "App/NagScreen/IManager.h"

namespace Tavrin::App::NagScreen {

class Manager : public IManager {
public:
    bool show(const QString&) override { return false; }
    bool isTriggerAvailable(const QString&) const override { return false; }
    void refresh() override {}
};

}  // namespace Tavrin::App::NagScreen
