#pragma once
// The storage over the platform channel. There is no platform file storage on this
// system, so the storage is not available and exports go nowhere; files the platform
// hands over with "OnAddFiles" still reach the observers: only absolute paths of existing
// files or folders, delivered on the GUI thread. Files that arrive before the first
// observer wait and go to it when it registers.
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/FileStorage/IFileStorage.h"

#include <memory>
#include <string>

namespace Tavrin::App {
class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IIPCController;

class FileStorageProxy : public IFileStorage {
public:
    FileStorageProxy(const std::shared_ptr<IIPCController>& controller,
                     const std::shared_ptr<App::ICustomizationManager>& customization,
                     const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                     const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    ~FileStorageProxy() override;

    void RegisterEventHandler(IFileStorageObserver* observer) override;
    void UnregisterEventHandler(IFileStorageObserver* observer) override;
    void ExportFiles(const std::vector<ioPath>& files) override;
    void ShowFileStorage() override;
    bool IsAvailable() const override;

    // Handler of "OnAddFiles": one argument of paths joined by ";". Any thread.
    bool OnAddFiles(const std::vector<std::string>& arguments);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// The paths of one "OnAddFiles" text that may be handed on: absolute, existing.
std::vector<ioPath> AcceptedFiles(const std::vector<std::string>& arguments);

}  // namespace Tavrin::Converter
