/*
 * Keeps one storage object for the process and swaps what stands behind it: a do-nothing stub from
 * the start, then a proxy at the first CreateFileStorage. Callers get a shared pointer, so one
 * fetched before the swap still points at the stub. Fetch it again after creating, and expect an
 * empty pointer after freeing.
 */
#include "src/Applications/Ostrane/FileStorage/FileStorageFactory.h"

#include "src/Applications/Ostrane/FileStorage/FileStorageProxy.h"
#include "src/Applications/Ostrane/FileStorage/FileStorageStub.h"

namespace Tavrin::Converter {

FileStorageFactory::FileStorageFactory() : m_storage(std::make_shared<FileStorageStub>()) {}

FileStorageFactory& FileStorageFactory::GetInstance()
{
    static FileStorageFactory factory;
    return factory;
}

void FileStorageFactory::CreateFileStorage(const std::shared_ptr<IIPCController>& controller,
                                           const std::shared_ptr<App::ICustomizationManager>& customization,
                                           const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                                           const std::shared_ptr<App::IProductSettingsManager>& productSettings)
{
    if (m_created)
        return;
    // Not cleared by FreeFileStorage, so a create after a free returns early and the storage stays
    // empty.
    m_created = true;
    m_storage = std::make_shared<FileStorageProxy>(controller, customization, lookAndFeel, productSettings);
}

// Drops only the factory's share: a caller still holding the pointer keeps the storage alive.
void FileStorageFactory::FreeFileStorage() { m_storage.reset(); }

std::shared_ptr<IFileStorage> FileStorageFactory::GetFileStorageController() const { return m_storage; }

}  // namespace Tavrin::Converter
