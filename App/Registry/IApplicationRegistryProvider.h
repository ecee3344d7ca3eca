#pragma once
// Where the suite's programs record themselves. On this platform the registry is the
// product's own settings: nothing is shared between programs.
#include <memory>
#include <string>

namespace Tavrin::App {

class IApplicationRegistry {
public:
    virtual ~IApplicationRegistry() = default;
    virtual std::string GetApplicationPath(const std::string& applicationId) const = 0;
};

class IApplicationRegistryProvider {
public:
    virtual ~IApplicationRegistryProvider() = default;
    virtual std::shared_ptr<IApplicationRegistry> GetRegistry() const = 0;
};

std::shared_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider();

}  // namespace Tavrin::App
