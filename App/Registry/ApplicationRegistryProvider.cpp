/*
 * Answers each application path lookup with the running program's own file path, whatever name is
 * asked for. The provider makes a new, stateless registry per request.
 */
#include "App/Registry/IApplicationRegistryProvider.h"

#include <QCoreApplication>

namespace Tavrin::App {

namespace {

class LocalRegistry : public IApplicationRegistry {
public:
    std::string GetApplicationPath(const std::string&) const override
    {
        // Needs a living QCoreApplication object; without one Qt returns an empty path.
        return QCoreApplication::applicationFilePath().toStdString();
    }
};

class Provider : public IApplicationRegistryProvider {
public:
    std::shared_ptr<IApplicationRegistry> GetRegistry() const override { return std::make_shared<LocalRegistry>(); }
};

}  // namespace

std::shared_ptr<IApplicationRegistryProvider> CreateApplicationRegistryProvider() { return std::make_shared<Provider>(); }

}  // namespace Tavrin::App
