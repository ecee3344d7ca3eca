/*
 * Owns the platform controller and the links decorator behind one process-wide instance, and gives
 * callers only weak pointers to them. Initialize must come before Instance, which otherwise
 * returns null. Create the links decorator before the controller: the controller receives whatever
 * decorator exists at that moment and initialises it with the protocol, so one made later is not
 * connected by this class.
 */
#include "src/Applications/Ostrane/IPC/IPCFactory.h"

#include "App/IPC/IPCPlatformProtocol.h"
#include "src/Applications/Ostrane/IPC/IPCController.h"
#include "src/Applications/Ostrane/IPC/IPCLinksDecorator.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

namespace Tavrin::Converter {

namespace {
std::unique_ptr<IPCFactory>& TheFactory()
{
    // Built on first use, so it is ready whenever the first caller asks.
    static std::unique_ptr<IPCFactory> factory;
    return factory;
}
}  // namespace

IPCFactory::IPCFactory(std::shared_ptr<App::IApplicationRegistryProvider> provider) : m_provider(std::move(provider)) {}

IPCFactory::~IPCFactory()
{
    LOG(INFO) << "Destoying IPCFactory";
    m_provider.reset();
    m_linksDecorator.reset();
    // The controller holds its own share of the decorator, so releasing the decorator above does
    // not end it while the controller lives.
    m_controller.reset();
}

void IPCFactory::Initialize(const std::shared_ptr<App::IApplicationRegistryProvider>& provider)
{
    LOG(INFO) << "Initializing IPCFactory";
    // A second call replaces the factory, and with it the old one's controller and decorator.
    // Plain new is needed because make_unique cannot reach the private constructor.
    TheFactory().reset(new IPCFactory(provider));
}

IPCFactory* IPCFactory::Instance() { return TheFactory().get(); }

void IPCFactory::CreateIPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
                                     const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                                     const std::shared_ptr<App::IProductSettingsManager>& productSettings)
{
    if (m_controller)
        return;
    // Off is the documented default, not a failure.
    if (!App::IPCPlatformProtocol::IsSwitchedOn(customization)) {
        LOG(INFO) << "The platform channel is switched off";
        return;
    }
    try {
        // If this throws, m_controller stays empty, so a later call tries again.
        m_controller = std::make_shared<IPCController>(customization, lookAndFeel, productSettings, m_linksDecorator,
                                                       m_provider);
    } catch (const Tavrin::Exception& e) {
        LOG(WARNING) << boost::diagnostic_information(e, true);
    } catch (...) {
        LOG(WARNING) << IPCController::ERROR_INIT_MESSAGE;
    }
}

void IPCFactory::FreeIPCController() { m_controller.reset(); }
// The factory keeps ownership: callers must lock the pointer at each use and expect null after a
// free.
std::weak_ptr<IIPCController> IPCFactory::GetIPCController() const { return m_controller; }

void IPCFactory::CreateIPCLinksDecorator(const std::shared_ptr<App::ILinksManager>& links)
{
    if (!m_linksDecorator)
        m_linksDecorator = std::make_shared<IPCLinksDecorator>(links);
}

void IPCFactory::FreeIPCCLinksDecorator() { m_linksDecorator.reset(); }
std::weak_ptr<IIPCLinksDecorator> IPCFactory::GetIPCLinksDecorator() const { return m_linksDecorator; }

}  // namespace Tavrin::Converter
