#pragma once
// The program's end of the channel to the companion platform process.
#include "App/IPC/ApiVersion.h"

#include <memory>

namespace Tavrin {
class PresetsController;
namespace App {
class IPCBaseProtocol;
}
}  // namespace Tavrin

namespace Tavrin::Converter {

class IIPCController {
public:
    virtual ~IIPCController() = default;
    virtual UniqueIPC::ApiVersion GetCurrentVersion() const = 0;
    // Starts the channel; failures are logged, never thrown.
    virtual void StartCommunication() = 0;
    // The presets controller that "OnSwitchPresetTab" drives (GUI thread).
    virtual void SetPresetController(const std::shared_ptr<PresetsController>& presets) = 0;
    // Empty when the channel was not set up.
    virtual std::shared_ptr<App::IPCBaseProtocol> GetProtocol() const = 0;
};

}  // namespace Tavrin::Converter
