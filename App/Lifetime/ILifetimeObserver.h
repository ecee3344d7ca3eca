#pragma once
// Told of the process lifetime's turns, on the GUI thread.
namespace Tavrin::App {

class ILifetimeObserver {
public:
    virtual ~ILifetimeObserver() = default;
    virtual void onStart() = 0;
    virtual void onQuit() = 0;
    virtual void onRestart() = 0;
};

}  // namespace Tavrin::App
