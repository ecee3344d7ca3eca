/*
 * Opens the INI file behind each concrete settings manager: the constructors check their
 * arguments, MakeStore picks the folder and file, and the inherited proxy does the rest. The
 * folder last chosen is shared across the process in g_lastFolder. MailSettingsManager has no
 * customization and depends on it, so it must be built after a customized store to share that
 * store's folder.
 */
#include "App/Settings/SettingsManagers.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/Settings/IniSettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <stdexcept>

namespace Tavrin::App {

namespace {

// The folder of the product's stores; the customization-less mail store uses the last
// one a customized store chose.
std::mutex g_folderMutex;
// Guarded by g_folderMutex, and empty until the first store is made.
QString g_lastFolder;

// A customization replaces the remembered folder, so the latest one wins. After one with "Org" and
// "Edit", a null argument returns the folder ending in Org/Edit.
QString FolderFor(const std::shared_ptr<ICustomizationManager>& customization)
{
    std::lock_guard<std::mutex> lock(g_folderMutex);
    if (customization) {
        g_lastFolder = IniSettingsStore::StoresFolder(customization->GetOrganizationId(),
                                                      customization->GetProductSettingsId());
    } else if (g_lastFolder.isEmpty()) {
        // The fallback is remembered as well, so the application's names must be set before the
        // first call; changing them later does not move it.
        const QString org = QCoreApplication::organizationName().isEmpty() ? QString("Tavrin")
                                                                           : QCoreApplication::organizationName();
        g_lastFolder = IniSettingsStore::StoresFolder(org.toStdString(), QCoreApplication::applicationName().toStdString());
    }
    return g_lastFolder;
}

// The name "Product" in a folder Org/Edit opens Org/Edit/Product.ini. A missing folder is left to
// IniSettingsStore, which creates it. Each call makes a separate store with its own observers,
// even for a file that is already open.
std::shared_ptr<ISettingsManager> MakeStore(const std::shared_ptr<ICustomizationManager>& customization, const char* name)
{
    const QString folder = FolderFor(customization);
    // The product's own folder: left open to everyone by an earlier version, it is closed now.
    if (QFileInfo(folder).isDir())
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return std::make_shared<IniSettingsStore>(QDir(folder).filePath(QString(name) + ".ini"));
}

// Called before MakeStore, so a rejected argument leaves both the disk and the remembered folder
// untouched.
void Require(const void* p, const char* what)
{
    if (!p)
        throw std::invalid_argument(std::string("Settings store needs ") + what);
}

}  // namespace

ApplicationSettingsManager::ApplicationSettingsManager(const std::shared_ptr<ICustomizationManager>& customization)
{
    Require(customization.get(), "a customization manager");
    m_source = MakeStore(customization, "Application");
}

// The application settings must exist first, but the pointer is only checked, not kept.
ProductSettingsManager::ProductSettingsManager(const std::shared_ptr<ICustomizationManager>& customization,
                                               const std::shared_ptr<IApplicationSettingsManager>& application)
{
    Require(customization.get(), "a customization manager");
    Require(application.get(), "the application settings");
    m_source = MakeStore(customization, "Product");
}

UserSettingsManager::UserSettingsManager(const std::shared_ptr<ICustomizationManager>& customization,
                                         const std::shared_ptr<IProductSettingsManager>& product)
{
    Require(customization.get(), "a customization manager");
    Require(product.get(), "the product settings");
    m_source = MakeStore(customization, NAME_USER_SETTINGS);
}

// The null customization makes FolderFor use the remembered folder or its fallback.
MailSettingsManager::MailSettingsManager() { m_source = MakeStore(nullptr, NAME_EMAIL_SETTINGS); }

InstallerSettingsManager::InstallerSettingsManager(const std::shared_ptr<ICustomizationManager>& customization)
{
    Require(customization.get(), "a customization manager");
    m_source = MakeStore(customization, "Installer");
}

PatentsSettingsManager::PatentsSettingsManager(const std::shared_ptr<ICustomizationManager>& customization)
{
    Require(customization.get(), "a customization manager");
    m_source = MakeStore(customization, NAME_PATENTS_SETTINGS);
}

}  // namespace Tavrin::App
