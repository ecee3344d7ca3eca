#pragma once
// Hands out the process's one file storage: the stub until the proxy is made (once per
// process), empty after it is freed. GUI thread only.
#include <memory>

namespace Tavrin::App {
class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IFileStorage;
class IIPCController;

class FileStorageFactory {
public:
    static FileStorageFactory& GetInstance();

    void CreateFileStorage(const std::shared_ptr<IIPCController>& controller,
                           const std::shared_ptr<App::ICustomizationManager>& customization,
                           const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                           const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    void FreeFileStorage();
    std::shared_ptr<IFileStorage> GetFileStorageController() const;

private:
    FileStorageFactory();
    std::shared_ptr<IFileStorage> m_storage;
    bool m_created = false;
};

}  // namespace Tavrin::Converter
