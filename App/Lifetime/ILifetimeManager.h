#pragma once
// The process lifetime: started once when the program is up, asked to quit or restart.
// tryToQuit only posts the quit to the event loop, so it is safe from inside any handler.
#include <functional>
#include <string>

namespace Tavrin::App {

class ILifetimeObserver;

enum class WorkingMode : int { Normal = 0, Restart = 1 };

class ILifetimeManager {
public:
    virtual void RegisterEventHandler(ILifetimeObserver* observer) = 0;
    virtual void UnregisterEventHandler(ILifetimeObserver* observer) = 0;
    virtual ~ILifetimeManager() = default;
    virtual void start() = 0;
    virtual bool isStarted() const = 0;
    // Starts a new instance of the program with the given arguments, then quits this one.
    virtual bool tryToRestart(WorkingMode mode, const std::string& arguments, std::string reason) = 0;
    virtual bool tryToQuit() = 0;
    virtual bool isQuitting() const = 0;
    // Runs at start(), or at once when already started.
    virtual void addOnStartCallback(std::function<void()> callback) = 0;
    virtual void quitImpl() = 0;
};

}  // namespace Tavrin::App
