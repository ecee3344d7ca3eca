#pragma once
// The channel to the companion platform process: a local socket in the user's private
// runtime folder, served on a thread of its own. Only peers running under our user id are
// accepted (SO_PEERCRED); each connection carries calls of registered invokers.
// The channel is off unless the customization's feature switch "PlatformIPC" is on: the
// constructor then throws std::runtime_error.
#include "App/IPC/ApiVersion.h"
#include "App/IPC/InvokerStorage.h"
#include "Core/PropagateConstPtr.h"

#include <QString>

#include <memory>

namespace Tavrin::App {

class ICustomizationManager;
class IApplicationRegistryProvider;

class IPCBaseProtocol {
public:
    virtual ~IPCBaseProtocol() = default;
    virtual InvokerStorage& GetInvokerStorage() = 0;
};

class IPCPlatformProtocol : public IPCBaseProtocol {
public:
    IPCPlatformProtocol(const std::shared_ptr<ICustomizationManager>& customization, const QString& interactionId,
                        const UniqueIPC::ApiVersion& version, const QString& reserved,
                        const std::shared_ptr<IApplicationRegistryProvider>& registry);
    ~IPCPlatformProtocol() override;

    InvokerStorage& GetInvokerStorage() override;
    // Starts listening; throws std::runtime_error when the socket cannot be set up.
    void StartCommunication();
    // Asks the platform to open its file-storage import view; there is no platform here.
    void SendImportFromFileStorage(int source);

    // Whether the customization switches the channel on (off when it says nothing).
    static bool IsSwitchedOn(const std::shared_ptr<ICustomizationManager>& customization);
    // The socket path for an interaction id (empty without a private runtime folder).
    static QString SocketPath(const QString& interactionId);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

// Receives the platform's own notifications; none arrive without a platform process.
class IPCPlatformController {
public:
    IPCPlatformController(std::shared_ptr<IPCPlatformProtocol> protocol, std::shared_ptr<ICustomizationManager>,
                          std::shared_ptr<class ILookAndFeelManager>, std::shared_ptr<class IProductSettingsManager>)
        : m_protocol(std::move(protocol))
    {
    }
    virtual ~IPCPlatformController() = default;
    const std::shared_ptr<IPCPlatformProtocol>& GetProtocol() const { return m_protocol; }

private:
    std::shared_ptr<IPCPlatformProtocol> m_protocol;
};

}  // namespace Tavrin::App
