#pragma once
// Makes, keeps and frees the process's one inter-process controller and links decorator.
// GUI thread only.
#include <memory>

namespace Tavrin::App {
class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
class IApplicationRegistryProvider;
class ILinksManager;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IIPCController;
class IIPCLinksDecorator;

class IPCFactory {
public:
    static void Initialize(const std::shared_ptr<App::IApplicationRegistryProvider>& provider);
    static IPCFactory* Instance();
    ~IPCFactory();

    // Never throws: a controller that cannot be made is logged and left out.
    void CreateIPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
                             const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                             const std::shared_ptr<App::IProductSettingsManager>& productSettings);
    void FreeIPCController();
    std::weak_ptr<IIPCController> GetIPCController() const;

    void CreateIPCLinksDecorator(const std::shared_ptr<App::ILinksManager>& links);
    void FreeIPCCLinksDecorator();
    std::weak_ptr<IIPCLinksDecorator> GetIPCLinksDecorator() const;

private:
    explicit IPCFactory(std::shared_ptr<App::IApplicationRegistryProvider> provider);

    std::shared_ptr<IIPCController> m_controller;
    std::shared_ptr<IIPCLinksDecorator> m_linksDecorator;
    std::shared_ptr<App::IApplicationRegistryProvider> m_provider;
};

}  // namespace Tavrin::Converter
