#pragma once
// The typed registry of shared managers that the application object carries.
// set<I> replaces the entry of type I and tells every observer, synchronously and in
// registration order; setting the object already held (or empty over empty) does nothing.
#include "App/Context/ApplicationContextObserver.h"
#include "App/Context/ManagersHolder.h"
#include "Core/EventHandlerList.h"

namespace Tavrin::App {

class ApplicationContext {
public:
    virtual ~ApplicationContext() = default;

    template <class I>
    void set(const std::shared_ptr<I>& object)
    {
        std::shared_ptr<I> previous = m_managers.get<I>();
        if (previous == object)
            return;
        m_managers.remove<I>();
        if (object)
            m_managers.add<I>(object);
        m_observers.ForEach([&](ApplicationContextObservers* observer) {
            static_cast<TApplicationContextObserver<I>*>(observer)->objectChanged(object, previous);
        });
    }

    template <class I>
    std::shared_ptr<I> get() const
    {
        return m_managers.get<I>();
    }

    const ManagersHolder& GetManagers() const { return m_managers; }

    void RegisterEventHandler(ApplicationContextObservers* observer) { m_observers.Add(observer); }
    void UnregisterEventHandler(ApplicationContextObservers* observer) { m_observers.Remove(observer); }

private:
    ManagersHolder m_managers;
    Core::EventHandlerList<ApplicationContextObservers> m_observers;
};

using IApplicationContext = ApplicationContext;
// Components reach the application's managers through it.
using ITopManager = ApplicationContext;

}  // namespace Tavrin::App
