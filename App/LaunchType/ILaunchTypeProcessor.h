#pragma once
// How this launch relates to earlier ones.
namespace Tavrin::App {

class ILaunchTypeProcessor {
public:
    enum LaunchType { Regular = 0, FirstLaunch = 1 };
    virtual ~ILaunchTypeProcessor() = default;
    virtual LaunchType GetLaunchType() const = 0;
};

}  // namespace Tavrin::App
