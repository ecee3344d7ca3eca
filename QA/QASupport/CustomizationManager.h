/*
 * Declares a decorator over the customization interface: it implements that interface and holds
 * another object of the same interface to which it passes calls. Code that takes an
 * ICustomizationManager can therefore be given this object in place of the product's. The file
 * handle and the wrapped pointer live in a private Impl, so users of this header do not need the
 * config file's definition.
 */
#pragma once
// A test customization in front of the product's: every value comes from the wrapped
// manager except the product version, which the test file's "GetProductVersion" key
// overrides. A test file that cannot be opened is logged and then ignored.
#include "App/Customization/ICustomizationManager.h"
#include "Core/PropagateConstPtr.h"
#include "Core/ioPath.h"

#include <memory>

namespace Tavrin::QA {

class CustomizationManager : public virtual App::ICustomizationManager {
public:
    // The wrapped manager is taken by value and moved into Impl, so the new object shares
    // ownership of it. The path is only needed during construction.
    CustomizationManager(const ioPath& path, std::shared_ptr<App::ICustomizationManager> wrapped);
    // Defined in the source file, since Impl is an incomplete type here.
    ~CustomizationManager() override;

    void SetCurrentLocale(const std::string& locale) override;
    // The returned reader is the wrapped manager's, so it does not show the test file's keys.
    const App::ConfigFile& GetReader() const override;
    void UpdateControls(QObject* object) const override;
    std::string GetOrganizationId() const override;
    std::string GetOrganizationName() const override;
    std::string GetPartnerName() const override;
    std::string GetBuildName() const override;
    // The one query that looks in the test file first. To make another value overridable, give its
    // method the same file, key and fallback steps.
    Core::Version GetProductVersion() const override;
    std::string GetProductFullVersion() const override;
    std::string GetProductId() const override;
    std::string GetProductName() const override;
    std::string GetProductNameVersioned() const override;
    std::string GetProductNonLocalizedName() const override;
    std::string GetProductNameWithOrganization() const override;
    std::string GetProductNameAbout() const override;
    std::string GetProductNameWithOrgVersioned() const override;
    std::string GetProductSecretKey() const override;
    std::string GetApplicationId() const override;
    std::string GetApplicationName() const override;
    std::string GetApplicationTitle() const override;
    std::string GetApplicationBaseTitle() const override;
    std::string GetApplicationIconFilename() const override;
    std::string GetApplicationAutoLaunchId() const override;
    std::string GetApplicationInteractionId() const override;
    std::string GetModuleName() const override;
    std::string GetProductSettingsId() const override;
    std::string GetApplicationSettingsId() const override;
    bool AlwaysCheckForUpdates() const override;
    bool BuildIsSE() const override;
    bool IsStandalone() const override;
    std::string GetTrackerInitializerString() const override;
    std::string GetCustomAboutCaption() const override;
    bool IsDevelopersListConfigured() const override;
    int GetStoreType() const override;
    bool IsStatisticsDisabled() const override;
    bool IsUpdatesDisabled() const override;
    std::string GetUrlOnFirstStart() const override;
    bool RegisterEmailOnFirstStart() const override;
    std::string GetProjectFileExtension() const override;
    std::string GetSingleInstanceId() const override;
    std::string GetProjectDefaultRootFolderName() const override;
    std::vector<std::string> GetSOPluginsList() const override;
    bool GetSOHideHomepage() const override;
    bool GetSOEnableUpdate() const override;
    bool GetSOEnableStaticstic() const override;
    bool GetSMStandalone() const override;

private:
    // Defined in the source file, so its fields can change without touching this header.
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::QA
