/*
 * Builds the platform channel in the constructor and routes its "OnSwitchPresetTab" message to the
 * presets controller. The constructor makes the protocol, wraps it in the platform object, gives
 * it to the links decorator and registers the handler. A message passes through SingleArgument to
 * OnSwitchPresetsTab, which forwards the switch to the GUI thread. Starting the channel is a
 * separate call, and a switch has no effect until SetPresetController has supplied the presets.
 */
#include "src/Applications/Ostrane/IPC/IPCController.h"

#include "App/Customization/ICustomizationManager.h"
#include "App/IPC/IPCPlatformProtocol.h"
#include "Util/FunctorExecutionForwarder.h"
#include "src/Applications/Ostrane/IPC/IIPCLinksDecorator.h"
#include "src/Applications/Ostrane/Presets/PresetsController.h"

#include <boost/exception/diagnostic_information.hpp>

#include <glog/logging.h>

namespace Tavrin::Converter {

// The file storage proxy reads the same value through GetCurrentVersion, so "OnAddFiles" and
// "OnSwitchPresetTab" are registered under one version.
const UniqueIPC::ApiVersion IPCController::CURRENT_VERSION(1, 0, 0, 0, "");
const char* const IPCController::ERROR_INIT_MESSAGE = "Error init IPC";
const char* const IPCController::ERROR_START_COMMUNICATION_MESSAGE = "Error StartCommunication IPC";

namespace {
// Adds nothing to the platform controller; the using line takes over its constructors so
// make_unique can pass their arguments.
class Base : public App::IPCPlatformController {
public:
    using App::IPCPlatformController::IPCPlatformController;
};
}  // namespace

// A wrong argument count is not refused: the empty text still travels on to SwitchPresetsTab as
// the tab.
QString SingleArgument(const std::vector<std::string>& arguments)
{
    return arguments.size() == 1 ? QString::fromStdString(arguments.front()) : QString();
}

struct IPCController::Impl {
    std::shared_ptr<App::ICustomizationManager> customization;
    std::shared_ptr<App::ILookAndFeelManager> lookAndFeel;
    std::shared_ptr<App::IProductSettingsManager> productSettings;
    std::shared_ptr<PresetsController> presets;
    Util::FunctorExecutionForwarder forwarder;
    std::shared_ptr<App::IPCPlatformProtocol> protocol;
    std::shared_ptr<IIPCLinksDecorator> linksDecorator;
    std::unique_ptr<Base> platform;
    // Handlers run on the channel's thread and may outlive the controller through the protocol.
    std::shared_ptr<IPCController*> self;
};

IPCController::IPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
                             const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                             const std::shared_ptr<App::IProductSettingsManager>& productSettings,
                             const std::shared_ptr<IIPCLinksDecorator>& linksDecorator,
                             const std::shared_ptr<App::IApplicationRegistryProvider>& registry)
    : m_impl(MakePropagateConst<Impl>())
{
    m_impl->customization = customization;
    m_impl->lookAndFeel = lookAndFeel;
    m_impl->productSettings = productSettings;
    m_impl->linksDecorator = linksDecorator;
    // The shared pointer owns a small cell holding the address, not the controller itself.
    // Handlers watch the cell weakly, so releasing it tells them the controller is gone.
    m_impl->self = std::make_shared<IPCController*>(this);
    // Returning here leaves platform and protocol null, so StartCommunication does nothing and
    // GetProtocol gives null.
    if (!customization || !lookAndFeel) {
        LOG(WARNING) << ERROR_INIT_MESSAGE;
        return;
    }
    try {
        const QString interactionId = QString::fromStdString(customization->GetApplicationInteractionId());
        auto protocol = std::make_shared<App::IPCPlatformProtocol>(customization, interactionId, CURRENT_VERSION,
                                                                   QString(), registry);
        m_impl->platform = std::make_unique<Base>(protocol, customization, lookAndFeel, productSettings);
        if (linksDecorator)
            linksDecorator->Init(protocol);
        protocol->GetInvokerStorage().create(
            CURRENT_VERSION, "OnSwitchPresetTab",
            [self = std::weak_ptr<IPCController*>(m_impl->self)](const std::vector<std::string>& args) {
                const auto controller = self.lock();
                // With the controller gone the answer is still true, the same as for a forwarded
                // switch.
                return controller ? (*controller)->OnSwitchPresetsTab(SingleArgument(args)) : true;
            },
            {""});
        m_impl->protocol = protocol;
    } catch (const std::exception& e) {
        // Carries the cause's text along, so whoever catches the exception can log why the setup
        // failed.
        TAVRIN_THROW(InitIPCControllerException, std::string(ERROR_INIT_MESSAGE) + ": " + e.what());
    } catch (...) {
        // What is caught here offers no std::exception text, so a call stack is attached instead.
        BOOST_THROW_EXCEPTION(InitIPCControllerException()
                              << ErrorCallStack(Core::StackDebugInfo::Descr()));
    }
}

IPCController::~IPCController()
{
    // Goes first, so a handler that starts during the rest of the teardown finds no controller.
    m_impl->self.reset();
    m_impl->platform.reset();
    m_impl->linksDecorator.reset();
    m_impl->protocol.reset();
}

void IPCController::StartCommunication()
{
    if (!m_impl->protocol)
        return;
    try {
        m_impl->protocol->StartCommunication();
    } catch (const std::runtime_error& e) {
        // Only a runtime_error has its text logged; anything else leaves just the fixed message.
        LOG(WARNING) << ERROR_START_COMMUNICATION_MESSAGE << ": " << e.what();
    } catch (...) {
        LOG(WARNING) << ERROR_START_COMMUNICATION_MESSAGE;
    }
}

void IPCController::SetPresetController(const std::shared_ptr<PresetsController>& presets) { m_impl->presets = presets; }

std::shared_ptr<App::IPCBaseProtocol> IPCController::GetProtocol() const
{
    return m_impl->platform ? m_impl->platform->GetProtocol() : nullptr;
}

bool IPCController::OnSwitchPresetsTab(const QString& tab)
{
    m_impl->forwarder.Forward([this, tab] {
        // Checked when the switch runs, not when the message arrives, so presets set in between
        // are used.
        if (m_impl->presets)
            m_impl->presets->SwitchPresetsTab(tab.toStdString());
    });
    return true;
}

}  // namespace Tavrin::Converter
