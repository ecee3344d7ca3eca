#pragma once
#include <list>
#include <memory>
#include <string>

namespace Tavrin::App {
class ICustomizationManager;
}

// The translation and style modules, in loading order.
std::list<std::string> LookAndFeelModules();
// Builds the look and feel, applies the stored locale with the dark theme, writes the
// locale in force back, installs the style sheet and routes engine texts through Qt.
void InitializeLookAndFeelManager(std::shared_ptr<Tavrin::App::ICustomizationManager> customization);
// Builds the links manager from the context's managers and publishes it there.
void InitializeLinksManager();
