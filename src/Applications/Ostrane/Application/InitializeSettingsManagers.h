#pragma once
#include <memory>

namespace Tavrin::App {
class ICustomizationManager;
}

// Creates the application, product, user, mail and installer stores, in this order, and
// puts each into the application context.
void InitializeSettingsManagers(const std::shared_ptr<Tavrin::App::ICustomizationManager>& customization);
