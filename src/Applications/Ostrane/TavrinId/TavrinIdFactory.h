/*
 * Shares one controller among callers, who create it first, fetch it through the getter and free
 * it at the end.
 */
#pragma once
// Makes, keeps and frees the process's one account widget proxy. GUI thread only.
#include <memory>

class QWidget;

namespace Tavrin::App {
class IInternetConnectionChecker;
class ILinksManager;
class ICustomizationManager;
class IApplicationRegistryProvider;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IIPCController;
class ITavrinIdController;

class TavrinIdFactory {
public:
    static TavrinIdFactory& GetInstance();

    // Takes effect only when no controller has been created since the start or the last free.
    void CreateTavrinIdController(const std::shared_ptr<IIPCController>& ipc,
                                  const std::shared_ptr<App::IInternetConnectionChecker>& checker,
                                  const std::shared_ptr<App::ILinksManager>& links,
                                  const std::shared_ptr<App::ICustomizationManager>& customization,
                                  const std::shared_ptr<App::IApplicationRegistryProvider>& registry, QWidget* parent);
    void FreeTavrinIdController();
    // Null before creation and after freeing, so callers have to check it.
    std::shared_ptr<ITavrinIdController> GetTavrinIdController() const { return m_controller; }

private:
    TavrinIdFactory() = default;
    std::shared_ptr<ITavrinIdController> m_controller;
    // Set on creation and cleared on freeing; it guards against a second creation.
    bool m_created = false;
};

}  // namespace Tavrin::Converter
