#pragma once
// Sets up the platform channel and registers the program's invokers under its API
// version. Without a customization or look-and-feel manager it stays without channel.
// Throws InitIPCControllerException when the channel cannot be set up.
#include "Core/Exception.h"
#include "Core/PropagateConstPtr.h"
#include "src/Applications/Ostrane/IPC/IIPCController.h"

#include <QObject>
#include <QString>

namespace Tavrin::App {
class ICustomizationManager;
class ILookAndFeelManager;
class IProductSettingsManager;
class IApplicationRegistryProvider;
}  // namespace Tavrin::App

namespace Tavrin::Converter {

class IIPCLinksDecorator;

TAVRIN_DECLARE_EXCEPTION(InitIPCControllerException, Tavrin::Exception);

class IPCController : public QObject, public IIPCController {
public:
    static const UniqueIPC::ApiVersion CURRENT_VERSION;
    static const char* const ERROR_INIT_MESSAGE;
    static const char* const ERROR_START_COMMUNICATION_MESSAGE;

    IPCController(const std::shared_ptr<App::ICustomizationManager>& customization,
                  const std::shared_ptr<App::ILookAndFeelManager>& lookAndFeel,
                  const std::shared_ptr<App::IProductSettingsManager>& productSettings,
                  const std::shared_ptr<IIPCLinksDecorator>& linksDecorator,
                  const std::shared_ptr<App::IApplicationRegistryProvider>& registry);
    ~IPCController() override;

    UniqueIPC::ApiVersion GetCurrentVersion() const override { return CURRENT_VERSION; }
    void StartCommunication() override;
    void SetPresetController(const std::shared_ptr<PresetsController>& presets) override;
    std::shared_ptr<App::IPCBaseProtocol> GetProtocol() const override;

    // Handler of "OnSwitchPresetTab": the switch runs later on the GUI thread; answers true at once.
    bool OnSwitchPresetsTab(const QString& tab);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

// One UTF-8 argument as text; any other count gives an empty text.
QString SingleArgument(const std::vector<std::string>& arguments);

}  // namespace Tavrin::Converter
