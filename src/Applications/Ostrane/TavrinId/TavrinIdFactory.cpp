/*
 * Builds a TavrinIdProxy on the first create call and gives it out through its interface; later
 * calls change nothing until it is freed, after which a new one can be made.
 */
#include "src/Applications/Ostrane/TavrinId/TavrinIdFactory.h"

#include "src/Applications/Ostrane/TavrinId/TavrinIdProxy/TavrinIdProxy.h"

namespace Tavrin::Converter {

TavrinIdFactory& TavrinIdFactory::GetInstance()
{
    static TavrinIdFactory factory;
    return factory;
}

void TavrinIdFactory::CreateTavrinIdController(const std::shared_ptr<IIPCController>& ipc,
                                               const std::shared_ptr<App::IInternetConnectionChecker>& checker,
                                               const std::shared_ptr<App::ILinksManager>& links,
                                               const std::shared_ptr<App::ICustomizationManager>& customization,
                                               const std::shared_ptr<App::IApplicationRegistryProvider>& registry,
                                               QWidget* parent)
{
    // A repeated call keeps the existing controller and ignores its arguments, even if they
    // differ.
    if (m_created)
        return;
    m_created = true;
    m_controller = std::make_shared<TavrinIdProxy>(ipc, checker, links, customization, registry, parent);
}

void TavrinIdFactory::FreeTavrinIdController()
{
    // Releases the factory's share only; the proxy lives on while another holder keeps its
    // pointer.
    m_controller.reset();
    m_created = false;
}

}  // namespace Tavrin::Converter
