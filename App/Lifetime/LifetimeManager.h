/*
 * Declares the Qt-based lifetime manager, whose state sits behind a pointer to keep Qt and the
 * observer list out of this header.
 */
#pragma once
#include "App/Lifetime/ILifetimeManager.h"
#include "Core/PropagateConstPtr.h"

namespace Tavrin::App {

class LifetimeManager : public ILifetimeManager {
public:
    LifetimeManager();
    ~LifetimeManager() override;

    void RegisterEventHandler(ILifetimeObserver* observer) override;
    void UnregisterEventHandler(ILifetimeObserver* observer) override;
    void start() override;
    bool isStarted() const override;
    bool tryToRestart(WorkingMode mode, const std::string& arguments, std::string reason) override;
    bool tryToQuit() override;
    bool isQuitting() const override;
    void addOnStartCallback(std::function<void()> callback) override;
    // The last step of tryToQuit(); called directly, it neither sets the quitting flag nor tells
    // the observers.
    void quitImpl() override;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::App
