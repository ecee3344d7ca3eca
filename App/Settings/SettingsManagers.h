/*
 * Declares stores whose constructors only choose a source; their operations come from
 * SettingsManagerProxy. The constructor parameters impose an order: application before product,
 * and product before user.
 */
#pragma once
// The concrete stores. Each keeps its values in its own INI file in the product's
// folder of the XDG config location (see IniSettingsStore::StoresFolder).
#include "App/Settings/SettingsManagerProxy.h"
#include "App/Settings/SettingsStoreInterfaces.h"

#include <memory>

namespace Tavrin::App {

class ICustomizationManager;

class ApplicationSettingsManager : public SettingsManagerProxy<IApplicationSettingsManager> {
public:
    // Throws std::invalid_argument on a null customization, as do the other constructors that take
    // one.
    explicit ApplicationSettingsManager(const std::shared_ptr<ICustomizationManager>& customization);
};

class ProductSettingsManager : public SettingsManagerProxy<IProductSettingsManager> {
public:
    ProductSettingsManager(const std::shared_ptr<ICustomizationManager>& customization,
                           const std::shared_ptr<IApplicationSettingsManager>& application);
};

class UserSettingsManager : public SettingsManagerProxy<IUserSettingsManager> {
public:
    // Both arguments are required; a null one throws before any file is opened.
    UserSettingsManager(const std::shared_ptr<ICustomizationManager>& customization,
                        const std::shared_ptr<IProductSettingsManager>& product);
};

class MailSettingsManager : public SettingsManagerProxy<IMailSettingsManager> {
public:
    // Takes the folder of the customized store made last, so create it after one. Made first, it
    // falls back to the organization and application names of QCoreApplication.
    MailSettingsManager();
};

class InstallerSettingsManager : public SettingsManagerProxy<IInstallerSettingsManager> {
public:
    explicit InstallerSettingsManager(const std::shared_ptr<ICustomizationManager>& customization);
};

class PatentsSettingsManager : public SettingsManagerProxy<IPatentsSettingsManager> {
public:
    explicit PatentsSettingsManager(const std::shared_ptr<ICustomizationManager>& customization);
};

}  // namespace Tavrin::App
