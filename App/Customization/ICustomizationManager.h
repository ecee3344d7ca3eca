/*
 * Separates the code that needs product values from the file that holds them: users such as the
 * extensions take a shared pointer to this interface and need not know how a value is found.
 * QObject and ConfigFile are only named, so this header does not include their definitions. Texts
 * and lists are returned by value and stay valid after the call, while GetReader hands out a
 * reference.
 */
#pragma once
// The product's fixed values, read from the customization file. Texts are UTF-8.
// SetCurrentLocale records the interface locale; everything else only reads.
#include "Core/Version.h"

#include <string>
#include <vector>

class QObject;

namespace Tavrin::App {

// Callers of GetReader include ConfigFile.h themselves to use the result.
class ConfigFile;

class ICustomizationManager {
public:
    // Lets an owner delete the implementation through a pointer to this interface.
    virtual ~ICustomizationManager() = default;
    virtual void SetCurrentLocale(const std::string& locale) = 0;
    // The customization file itself, for values no operation names ("DEFAULT_PRESET_ID", ...).
    virtual const ConfigFile& GetReader() const = 0;
    // Hides or adjusts controls of the object that the feature switches turn off.
    virtual void UpdateControls(QObject* object) const = 0;
    virtual std::string GetOrganizationId() const = 0;
    virtual std::string GetOrganizationName() const = 0;
    virtual std::string GetPartnerName() const = 0;
    virtual std::string GetBuildName() const = 0;
    virtual Core::Version GetProductVersion() const = 0;
    virtual std::string GetProductFullVersion() const = 0;
    virtual std::string GetProductId() const = 0;
    virtual std::string GetProductName() const = 0;
    virtual std::string GetProductNameVersioned() const = 0;
    virtual std::string GetProductNonLocalizedName() const = 0;
    virtual std::string GetProductNameWithOrganization() const = 0;
    virtual std::string GetProductNameAbout() const = 0;
    virtual std::string GetProductNameWithOrgVersioned() const = 0;
    // CustomizationManager returns an empty text when the key is missing, so callers must expect
    // one.
    virtual std::string GetProductSecretKey() const = 0;
    virtual std::string GetApplicationId() const = 0;
    virtual std::string GetApplicationName() const = 0;
    virtual std::string GetApplicationTitle() const = 0;
    virtual std::string GetApplicationBaseTitle() const = 0;
    virtual std::string GetApplicationIconFilename() const = 0;
    virtual std::string GetApplicationAutoLaunchId() const = 0;
    virtual std::string GetApplicationInteractionId() const = 0;
    virtual std::string GetModuleName() const = 0;
    virtual std::string GetProductSettingsId() const = 0;
    virtual std::string GetApplicationSettingsId() const = 0;
    virtual bool AlwaysCheckForUpdates() const = 0;
    virtual bool BuildIsSE() const = 0;
    virtual bool IsStandalone() const = 0;
    virtual std::string GetTrackerInitializerString() const = 0;
    virtual std::string GetCustomAboutCaption() const = 0;
    virtual bool IsDevelopersListConfigured() const = 0;
    // AutoUpdateRequester takes a value other than 0 as a reason not to ask for updates.
    virtual int GetStoreType() const = 0;
    virtual bool IsStatisticsDisabled() const = 0;
    // Like IsStatisticsDisabled a negative switch: true turns the feature off, and
    // AutoUpdateRequester then returns before it reads the user's setting.
    virtual bool IsUpdatesDisabled() const = 0;
    virtual std::string GetUrlOnFirstStart() const = 0;
    virtual bool RegisterEmailOnFirstStart() const = 0;
    virtual std::string GetProjectFileExtension() const = 0;
    virtual std::string GetSingleInstanceId() const = 0;
    virtual std::string GetProjectDefaultRootFolderName() const = 0;
    // CustomizationManager keeps the order of the file and returns an empty list when the key is
    // missing.
    virtual std::vector<std::string> GetSOPluginsList() const = 0;
    virtual bool GetSOHideHomepage() const = 0;
    virtual bool GetSOEnableUpdate() const = 0;
    // The spelling is part of the interface: an override must repeat it exactly.
    virtual bool GetSOEnableStaticstic() const = 0;
    virtual bool GetSMStandalone() const = 0;
};

}  // namespace Tavrin::App
