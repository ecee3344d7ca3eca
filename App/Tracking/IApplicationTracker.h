#pragma once
// Where usage events end up. Ours keeps them on this machine only: nothing is sent anywhere.
#include <map>
#include <memory>
#include <string>

namespace Tavrin::App {
class ICustomizationManager;
}

namespace Tavrin::Tracking {

class IApplicationTracker {
public:
    static const std::string USER_ID;

    struct Initializer {
        std::string userId;
        std::string moduleName;
        std::string dumpPath;  // UTF-8; empty: the default event file
        std::shared_ptr<void> first;
        std::shared_ptr<App::ICustomizationManager> customization;
        std::shared_ptr<void> third;
    };

    virtual ~IApplicationTracker() = default;
    virtual void Initialize(const Initializer& initializer) = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& params) = 0;
    virtual void Uninitialize() = 0;
};

}  // namespace Tavrin::Tracking
