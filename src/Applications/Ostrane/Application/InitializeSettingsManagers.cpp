/*
 * Creates the five settings stores and puts each into the application context under its interface.
 * The product store is built on the application store, and the user store on the product store
 * read back from the context, so these three must keep their order.
 */
#include "src/Applications/Ostrane/Application/InitializeSettingsManagers.h"

#include "App/Application.h"
#include "App/Settings/SettingsManagers.h"

#include <stdexcept>

void InitializeSettingsManagers(const std::shared_ptr<Tavrin::App::ICustomizationManager>& customization)
{
    using namespace Tavrin::App;
    // Checked before any store is made, so a missing application object leaves nothing half set
    // up.
    Application* app = Application::Instance();
    if (!app)
        throw std::logic_error("No application object");
    auto application = std::make_shared<ApplicationSettingsManager>(customization);
    app->set<IApplicationSettingsManager>(application);
    app->set<IProductSettingsManager>(std::make_shared<ProductSettingsManager>(customization, application));
    app->set<IUserSettingsManager>(std::make_shared<UserSettingsManager>(customization, app->get<IProductSettingsManager>()));
    app->set<IMailSettingsManager>(std::make_shared<MailSettingsManager>());
    app->set<IInstallerSettingsManager>(std::make_shared<InstallerSettingsManager>(customization));
}
