/*
 * Answers customization queries by passing them to a wrapped manager, with one value, the product
 * version, open to override from a test config file. The constructor takes the wrapped manager and
 * tries to open the file; if that fails, the file pointer stays null and the version comes from
 * the wrapped manager as well. Nothing is cached: each query goes to the file or the wrapped
 * manager when it is made. The wrapped pointer is used without a null test, so the caller must
 * supply a real manager.
 */
#include "QA/QASupport/CustomizationManager.h"

#include "App/Customization/ConfigFile.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

namespace Tavrin::QA {

struct CustomizationManager::Impl {
    // Null when the test file could not be opened; GetProductVersion tests for this before using
    // it.
    std::unique_ptr<App::ConfigFile> file;
    // Shared ownership keeps the product's manager alive as long as this object. A const
    // shared_ptr does not make its target const.
    std::shared_ptr<App::ICustomizationManager> wrapped;
};

// An unreadable test file does not stop construction: OpenFileError is caught and logged, and the
// object then acts as a plain forwarder. Other exceptions from ConfigFile pass to the caller.
CustomizationManager::CustomizationManager(const ioPath& path, std::shared_ptr<App::ICustomizationManager> wrapped)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->wrapped = std::move(wrapped);
    try {
        // If the ConfigFile constructor throws, the assignment never happens and file stays null.
        m_impl->file = std::make_unique<App::ConfigFile>(path);
    } catch (const App::ConfigFile::OpenFileError&) {
        LOG(ERROR) << "Cannot open testing customization config file: " << path.utf8string();
    }
}

// Defaulted here, below Impl, because the members held through m_impl can only be destroyed where
// their types are complete.
CustomizationManager::~CustomizationManager() = default;

// The override needs both an open file and the key in it; when either is absent, the wrapped
// manager answers.
Core::Version CustomizationManager::GetProductVersion() const
{
    // The null test must come first, since HasKey is called through the pointer. Testing for the
    // key before GetString lets a file without it fall through to the product's version.
    if (m_impl->file && m_impl->file->HasKey("GetProductVersion"))
        return Core::Util::VersionFromString(m_impl->file->GetString("GetProductVersion"), ".");
    return m_impl->wrapped->GetProductVersion();
}

void CustomizationManager::SetCurrentLocale(const std::string& locale)
{
    return m_impl->wrapped->SetCurrentLocale(locale);
}
// Hands out the wrapped manager's reader, not the test file, so a caller that reads keys through
// it does not see the test override.
const App::ConfigFile& CustomizationManager::GetReader() const
{
    return m_impl->wrapped->GetReader();
}
// The wrapped manager does the update through its own methods, so any version it looks up there is
// its own and not the overridden one.
void CustomizationManager::UpdateControls(QObject* object) const
{
    return m_impl->wrapped->UpdateControls(object);
}
std::string CustomizationManager::GetOrganizationId() const
{
    return m_impl->wrapped->GetOrganizationId();
}
std::string CustomizationManager::GetOrganizationName() const
{
    return m_impl->wrapped->GetOrganizationName();
}
std::string CustomizationManager::GetPartnerName() const
{
    return m_impl->wrapped->GetPartnerName();
}
std::string CustomizationManager::GetBuildName() const
{
    return m_impl->wrapped->GetBuildName();
}
// Not derived from GetProductVersion. With "9.0" in the test file, that method reports the test
// version while this one still returns the wrapped manager's text.
std::string CustomizationManager::GetProductFullVersion() const
{
    return m_impl->wrapped->GetProductFullVersion();
}
std::string CustomizationManager::GetProductId() const
{
    return m_impl->wrapped->GetProductId();
}
std::string CustomizationManager::GetProductName() const
{
    return m_impl->wrapped->GetProductName();
}
// Like the full version, this text comes ready-made from the wrapped manager and does not pick up
// the override.
std::string CustomizationManager::GetProductNameVersioned() const
{
    return m_impl->wrapped->GetProductNameVersioned();
}
std::string CustomizationManager::GetProductNonLocalizedName() const
{
    return m_impl->wrapped->GetProductNonLocalizedName();
}
std::string CustomizationManager::GetProductNameWithOrganization() const
{
    return m_impl->wrapped->GetProductNameWithOrganization();
}
std::string CustomizationManager::GetProductNameAbout() const
{
    return m_impl->wrapped->GetProductNameAbout();
}
std::string CustomizationManager::GetProductNameWithOrgVersioned() const
{
    return m_impl->wrapped->GetProductNameWithOrgVersioned();
}
std::string CustomizationManager::GetProductSecretKey() const
{
    return m_impl->wrapped->GetProductSecretKey();
}
std::string CustomizationManager::GetApplicationId() const
{
    return m_impl->wrapped->GetApplicationId();
}
std::string CustomizationManager::GetApplicationName() const
{
    return m_impl->wrapped->GetApplicationName();
}
std::string CustomizationManager::GetApplicationTitle() const
{
    return m_impl->wrapped->GetApplicationTitle();
}
std::string CustomizationManager::GetApplicationBaseTitle() const
{
    return m_impl->wrapped->GetApplicationBaseTitle();
}
std::string CustomizationManager::GetApplicationIconFilename() const
{
    return m_impl->wrapped->GetApplicationIconFilename();
}
std::string CustomizationManager::GetApplicationAutoLaunchId() const
{
    return m_impl->wrapped->GetApplicationAutoLaunchId();
}
std::string CustomizationManager::GetApplicationInteractionId() const
{
    return m_impl->wrapped->GetApplicationInteractionId();
}
std::string CustomizationManager::GetModuleName() const
{
    return m_impl->wrapped->GetModuleName();
}
std::string CustomizationManager::GetProductSettingsId() const
{
    return m_impl->wrapped->GetProductSettingsId();
}
std::string CustomizationManager::GetApplicationSettingsId() const
{
    return m_impl->wrapped->GetApplicationSettingsId();
}
bool CustomizationManager::AlwaysCheckForUpdates() const
{
    return m_impl->wrapped->AlwaysCheckForUpdates();
}
bool CustomizationManager::BuildIsSE() const
{
    return m_impl->wrapped->BuildIsSE();
}
bool CustomizationManager::IsStandalone() const
{
    return m_impl->wrapped->IsStandalone();
}
std::string CustomizationManager::GetTrackerInitializerString() const
{
    return m_impl->wrapped->GetTrackerInitializerString();
}
std::string CustomizationManager::GetCustomAboutCaption() const
{
    return m_impl->wrapped->GetCustomAboutCaption();
}
bool CustomizationManager::IsDevelopersListConfigured() const
{
    return m_impl->wrapped->IsDevelopersListConfigured();
}
int CustomizationManager::GetStoreType() const
{
    return m_impl->wrapped->GetStoreType();
}
bool CustomizationManager::IsStatisticsDisabled() const
{
    return m_impl->wrapped->IsStatisticsDisabled();
}
bool CustomizationManager::IsUpdatesDisabled() const
{
    return m_impl->wrapped->IsUpdatesDisabled();
}
std::string CustomizationManager::GetUrlOnFirstStart() const
{
    return m_impl->wrapped->GetUrlOnFirstStart();
}
bool CustomizationManager::RegisterEmailOnFirstStart() const
{
    return m_impl->wrapped->RegisterEmailOnFirstStart();
}
std::string CustomizationManager::GetProjectFileExtension() const
{
    return m_impl->wrapped->GetProjectFileExtension();
}
std::string CustomizationManager::GetSingleInstanceId() const
{
    return m_impl->wrapped->GetSingleInstanceId();
}
std::string CustomizationManager::GetProjectDefaultRootFolderName() const
{
    return m_impl->wrapped->GetProjectDefaultRootFolderName();
}
// The list is the product's own; the test file is not consulted for plugins or for the settings
// below.
std::vector<std::string> CustomizationManager::GetSOPluginsList() const
{
    return m_impl->wrapped->GetSOPluginsList();
}
bool CustomizationManager::GetSOHideHomepage() const
{
    return m_impl->wrapped->GetSOHideHomepage();
}
bool CustomizationManager::GetSOEnableUpdate() const
{
    return m_impl->wrapped->GetSOEnableUpdate();
}
bool CustomizationManager::GetSOEnableStaticstic() const
{
    return m_impl->wrapped->GetSOEnableStaticstic();
}
bool CustomizationManager::GetSMStandalone() const
{
    return m_impl->wrapped->GetSMStandalone();
}

}  // namespace Tavrin::QA
