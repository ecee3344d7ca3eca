/*
 * Declares the classes that ExtensionManager builds from shared managers and starts through
 * onStart. Its Creator passes the managers by position, so a constructor's parameters must keep
 * the order of the types in the matching Creator entry. AutoUpdateRequester is the one whose
 * onStart does something, and PreferredBrowser answers when asked. The manager types are only
 * forward declared, which is enough to hold and move shared pointers; the calls on them are in the
 * source file.
 */
#pragma once
// The framework's extensions. Nothing in this product is installed, registered with a
// platform registry or sent outward, so most of them only hold their managers.
#include "App/Extensions/IExtension.h"

#include <functional>
#include <memory>
#include <string>

namespace Tavrin::ExternalStimulus {
class IGateway;
}

namespace Tavrin::App {

class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
class IInstallerSettingsManager;
class IMailSettingsManager;
class ILinksManager;
class ILaunchTypeProcessor;

class PreferredBrowser : public IExtension {
public:
    // GetContext fills these by position, so the order of the fields matters.
    struct PreferredBrowserContext {
        std::string locale;
        std::string installerBrowser;
        std::string preferredBrowser;
    };
    PreferredBrowser(std::shared_ptr<ILookAndFeelManager> lookAndFeel, std::shared_ptr<IProductSettingsManager> product,
                     std::shared_ptr<IInstallerSettingsManager> installer);
    PreferredBrowserContext GetContext() const;
    void onStart() override {}

private:
    std::shared_ptr<ILookAndFeelManager> m_lookAndFeel;
    std::shared_ptr<IProductSettingsManager> m_product;
    std::shared_ptr<IInstallerSettingsManager> m_installer;
};

class ApplicationRegistryUpdater : public IExtension {
public:
    explicit ApplicationRegistryUpdater(std::shared_ptr<IProductSettingsManager> product) : m_product(std::move(product)) {}
    void onStart() override {}

private:
    // Shared ownership: the manager lives at least as long as this extension, even after the
    // context has replaced it.
    std::shared_ptr<IProductSettingsManager> m_product;
};

class InstallerUpdater : public IExtension {
public:
    explicit InstallerUpdater(std::shared_ptr<IProductSettingsManager> product) : m_product(std::move(product)) {}
    void onStart() override {}

private:
    std::shared_ptr<IProductSettingsManager> m_product;
};

// Stores none of its five managers, yet the parameters still count: ExtensionManager builds it
// only once the five are present, and builds it anew when one is replaced.
class EmailCollector : public IExtension {
public:
    EmailCollector(std::shared_ptr<ICustomizationManager>, std::shared_ptr<ILinksManager>,
                   std::shared_ptr<IMailSettingsManager>, std::shared_ptr<ILaunchTypeProcessor>,
                   std::shared_ptr<ExternalStimulus::IGateway>)
    {
    }
    void onStart() override {}
};

// Waits for six managers, the gateway among them, and like EmailCollector keeps none of them.
class Tyfi : public IExtension {
public:
    Tyfi(std::shared_ptr<ICustomizationManager>, std::shared_ptr<ILinksManager>, std::shared_ptr<IInstallerSettingsManager>,
         std::shared_ptr<IProductSettingsManager>, std::shared_ptr<ILaunchTypeProcessor>,
         std::shared_ptr<ExternalStimulus::IGateway>)
    {
    }
    void onStart() override {}
};

// Asks for an automatic update check at start when updates are on for this build and
// the user keeps "autoUpdate" on.
class AutoUpdateRequester : public IExtension {
public:
    // Read from the product settings, where a missing entry counts as true.
    static constexpr const char* KEY_AUTOUPDATE = "autoUpdate";
    AutoUpdateRequester(std::shared_ptr<ICustomizationManager> customization,
                        std::shared_ptr<IProductSettingsManager> product);
    // Must be called before onStart to have an effect on that start; a second call replaces the
    // first callback.
    void setAutoUpdateRequestCallback(std::function<void()> callback) { m_callback = std::move(callback); }
    void onStart() override;

private:
    std::shared_ptr<ICustomizationManager> m_customization;
    std::shared_ptr<IProductSettingsManager> m_product;
    // Empty until set. onStart tests it first, because calling an empty std::function throws.
    std::function<void()> m_callback;
};

}  // namespace Tavrin::App
