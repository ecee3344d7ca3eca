/*
 * Serves the product's names, versions and switches from one INI file that Locate finds and the
 * constructor opens. Getters read it anew on each call, chiefly through the Product and Feature
 * helpers, which add the section name; nothing is cached here. Some getters fall back to another
 * getter when their key is missing, so one ProductName can feed several titles and ids. The locale
 * is the one value that changes after construction, and a mutex guards it.
 */
#include "App/Customization/CustomizationManager.h"

#include "App/Customization/ConfigFile.h"
#include "Core/AppLocations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <mutex>

namespace Tavrin::App {

// Opening the file is part of construction: ConfigFile throws on failure, so an Impl cannot exist
// without a file to read.
struct CustomizationManager::Impl {
    explicit Impl(const ioPath& path) : file(path) {}

    // Product("BuildName") looks up "Product/BuildName". The default stands in for a missing key
    // only; a key present with no text gives an empty string.
    std::string Product(const char* name, const std::string& d = {}) const { return file.GetString(std::string("Product/") + name, d); }
    // A switch missing from the file is off unless the getter passes true.
    bool Feature(const char* name, bool d = false) const { return file.GetBool(std::string("Features/") + name, d); }

    ConfigFile file;
    // Mutable so that the const GetCurrentLocale can lock it.
    mutable std::mutex localeMutex;
    std::string locale;
};

// An absolute path comes back unchecked, and ConfigFile throws if it cannot be opened. A relative
// one is tried in the resources folder, the program's folder and the system folder, in that order;
// the first regular file wins, and an empty path means none was found.
ioPath CustomizationManager::Locate(const ioPath& fileName)
{
    const QString name = fileName.toQString();
    if (QFileInfo(name).isAbsolute())
        return fileName;
    QStringList folders{Core::AppLocations::GetLocations().GetResourcesFolder().toQString()};
    // applicationDirPath needs an application object; without one Qt returns an empty string, and
    // QDir would then search the working directory.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << "/usr/share/transvelor/resources";
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        // isFile passes over a folder of the same name, so the search goes on.
        if (QFileInfo(candidate).isFile())
            return ioPath::from(candidate);
    }
    return ioPath();
}

CustomizationManager::CustomizationManager(const ioPath& fileName)
{
    const ioPath found = Locate(fileName);
    // Caught here so that the message names the file asked for; ConfigFile would see only an empty
    // path.
    if (found.empty())
        TAVRIN_THROW(ConfigFile::OpenFileError, "Customization file not found: " + fileName.utf8string());
    m_impl = MakePropagateConst<Impl>(found);
}

CustomizationManager::~CustomizationManager() = default;

void CustomizationManager::SetCurrentLocale(const std::string& locale)
{
    std::lock_guard<std::mutex> lock(m_impl->localeMutex);
    m_impl->locale = locale;
}

std::string CustomizationManager::GetCurrentLocale() const
{
    std::lock_guard<std::mutex> lock(m_impl->localeMutex);
    // The copy is made before the lock is released, so a later SetCurrentLocale cannot change the
    // caller's text.
    return m_impl->locale;
}

const ConfigFile& CustomizationManager::GetReader() const { return m_impl->file; }

void CustomizationManager::UpdateControls(QObject* object) const
{
    if (!object)
        return;
    // The value is a comma-separated list of object names, such as "btnOne, btnTwo"; the blank
    // after the comma is trimmed below.
    const QStringList hidden = QString::fromStdString(m_impl->file.GetString("Features/HiddenControls"))
                                   .split(',', Qt::SkipEmptyParts);
    for (const QString& name : hidden) {
        // findChildren searches the whole tree below the object, so each widget of that name is
        // hidden, but not the object itself. Nothing here shows a widget again.
        for (QWidget* w : object->findChildren<QWidget*>(name.trimmed()))
            w->hide();
    }
}

std::string CustomizationManager::GetOrganizationId() const { return m_impl->Product("OrganizationId"); }
std::string CustomizationManager::GetOrganizationName() const { return m_impl->Product("OrganizationName"); }
std::string CustomizationManager::GetPartnerName() const { return m_impl->Product("PartnerName"); }
std::string CustomizationManager::GetBuildName() const { return m_impl->Product("BuildName"); }
Core::Version CustomizationManager::GetProductVersion() const
{
    return Core::Util::VersionFromString(m_impl->Product("ProductVersion", "1.0.0.0"), ".");
}
std::string CustomizationManager::GetProductFullVersion() const
{
    // Built from the parsed version, not from the file's text, so the default version applies here
    // too.
    return Core::Util::VersionToString(GetProductVersion(), 4, ".");
}
std::string CustomizationManager::GetProductId() const { return m_impl->Product("ProductId"); }
std::string CustomizationManager::GetProductName() const { return m_impl->Product("ProductName"); }
std::string CustomizationManager::GetProductNameVersioned() const
{
    return GetProductName() + " " + Core::Util::VersionToString(GetProductVersion(), 2, ".");
}
// Has no key of its own; it follows ProductName.
std::string CustomizationManager::GetProductNonLocalizedName() const { return GetProductName(); }
std::string CustomizationManager::GetProductNameWithOrganization() const
{
    // The space is added even when one of the names is empty.
    return GetOrganizationName() + " " + GetProductName();
}
std::string CustomizationManager::GetProductNameAbout() const { return m_impl->Product("ProductNameAbout", GetProductName()); }
std::string CustomizationManager::GetProductNameWithOrgVersioned() const
{
    return GetOrganizationName() + " " + GetProductNameVersioned();
}
// No secret is shipped in the customization file; whoever needs one must be configured for it.
std::string CustomizationManager::GetProductSecretKey() const { return m_impl->Product("ProductSecretKey"); }
std::string CustomizationManager::GetApplicationId() const { return m_impl->Product("ApplicationId"); }
std::string CustomizationManager::GetApplicationName() const { return m_impl->Product("ApplicationName", GetProductName()); }
std::string CustomizationManager::GetApplicationTitle() const { return m_impl->Product("ApplicationTitle", GetProductName()); }
std::string CustomizationManager::GetApplicationBaseTitle() const
{
    // Two fallbacks in a row: with only ProductName=Demo in the file, GetApplicationTitle gives
    // Demo and so does this.
    return m_impl->Product("ApplicationBaseTitle", GetApplicationTitle());
}
std::string CustomizationManager::GetApplicationIconFilename() const { return m_impl->Product("ApplicationIconFilename"); }
std::string CustomizationManager::GetApplicationAutoLaunchId() const { return m_impl->Product("ApplicationAutoLaunchId"); }
std::string CustomizationManager::GetApplicationInteractionId() const { return m_impl->Product("ApplicationInteractionId"); }
std::string CustomizationManager::GetModuleName() const { return m_impl->Product("ModuleName"); }
std::string CustomizationManager::GetProductSettingsId() const { return m_impl->Product("ProductSettingsId", GetProductName()); }
std::string CustomizationManager::GetApplicationSettingsId() const
{
    // Falls back to ProductSettingsId and then to ProductName, so with neither id set a change of
    // the product name changes this id as well.
    return m_impl->Product("ApplicationSettingsId", GetProductSettingsId());
}
bool CustomizationManager::AlwaysCheckForUpdates() const { return m_impl->Feature("AlwaysCheckForUpdates"); }
bool CustomizationManager::BuildIsSE() const { return m_impl->Feature("BuildIsSE"); }
bool CustomizationManager::IsStandalone() const { return m_impl->Feature("IsStandalone", true); }
std::string CustomizationManager::GetTrackerInitializerString() const { return m_impl->Product("TrackerInitializerString"); }
std::string CustomizationManager::GetCustomAboutCaption() const { return m_impl->Product("CustomAboutCaption"); }
bool CustomizationManager::IsDevelopersListConfigured() const { return m_impl->Feature("IsDevelopersListConfigured"); }
// A missing key or non-numeric text gives 0, the one value with which AutoUpdateRequester may ask
// for a check.
int CustomizationManager::GetStoreType() const { return m_impl->file.GetInt("Product/StoreType", 0); }
// A missing key counts as disabled; the file must say false for this to return false.
bool CustomizationManager::IsStatisticsDisabled() const { return m_impl->Feature("IsStatisticsDisabled", true); }
// Missing counts as disabled here too, so AutoUpdateRequester stays quiet until the file sets this
// to false.
bool CustomizationManager::IsUpdatesDisabled() const { return m_impl->Feature("IsUpdatesDisabled", true); }
std::string CustomizationManager::GetUrlOnFirstStart() const { return m_impl->Product("UrlOnFirstStart"); }
bool CustomizationManager::RegisterEmailOnFirstStart() const { return m_impl->Feature("RegisterEmailOnFirstStart"); }
std::string CustomizationManager::GetProjectFileExtension() const { return m_impl->Product("ProjectFileExtension"); }
std::string CustomizationManager::GetSingleInstanceId() const { return m_impl->Product("SingleInstanceId"); }
std::string CustomizationManager::GetProjectDefaultRootFolderName() const
{
    return m_impl->Product("ProjectDefaultRootFolderName");
}
std::vector<std::string> CustomizationManager::GetSOPluginsList() const
{
    std::vector<std::string> out;
    // "a, b,,c" gives a, b and c: empty parts are dropped and blanks trimmed.
    for (const QString& s : QString::fromStdString(m_impl->Product("SOPluginsList")).split(',', Qt::SkipEmptyParts))
        out.push_back(s.trimmed().toStdString());
    return out;
}
bool CustomizationManager::GetSOHideHomepage() const { return m_impl->Feature("SOHideHomepage"); }
bool CustomizationManager::GetSOEnableUpdate() const { return m_impl->Feature("SOEnableUpdate"); }
// The key is spelled SOEnableStatistic, unlike the method; a file that used the method's spelling
// would read as off.
bool CustomizationManager::GetSOEnableStaticstic() const { return m_impl->Feature("SOEnableStatistic"); }
bool CustomizationManager::GetSMStandalone() const { return m_impl->Feature("SMStandalone", true); }

}  // namespace Tavrin::App
