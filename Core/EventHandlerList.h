#pragma once
// The observer list of every observable class.
//
// Adding a null observer or one already present does nothing; removing takes the
// first occurrence. A notification copies the list under the list mutex and calls
// the copy in registration order on the calling thread, under a second mutex, so
// two notifications of one list never interleave and changes made by an observer
// during a notification apply from the next one. Both mutexes are recursive: an
// observer may register, unregister or notify again from inside a call.
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Tavrin::Core {

// Observers are called synchronously on the notifying thread.
struct SyncExecutePolicy {};

template <class Handler, class ExecutePolicy = SyncExecutePolicy>
class EventHandlerList {
public:
    void Add(Handler* handler)
    {
        if (!handler)
            return;
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
            m_handlers.push_back(handler);
    }

    void Remove(Handler* handler)
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
        if (it != m_handlers.end())
            m_handlers.erase(it);
    }

    bool Contains(Handler* handler) const
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        return std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
    }

    std::size_t Size() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        return m_handlers.size();
    }

    bool Empty() const { return Size() == 0; }

    void Clear()
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        m_handlers.clear();
    }

    // Calls fn(handler) for each observer.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        std::lock_guard<std::recursive_mutex> callLock(m_callMutex);
        for (Handler* h : Snapshot())
            fn(h);
    }

    // Calls (handler->*method)(args...) for each observer. Arguments are passed by
    // const reference to every observer, so none can change what the next one sees.
    template <class Method, class... Args>
    void Execute(Method method, const Args&... args) const
    {
        std::lock_guard<std::recursive_mutex> callLock(m_callMutex);
        for (Handler* h : Snapshot())
            (h->*method)(args...);
    }

private:
    std::vector<Handler*> Snapshot() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        return m_handlers;
    }

    mutable std::recursive_mutex m_listMutex;
    mutable std::recursive_mutex m_callMutex;
    std::vector<Handler*> m_handlers;
};

// The publisher side of an observer interface.
template <class Observer>
class EventPublisher {
public:
    virtual void RegisterEventHandler(Observer* observer) = 0;
    virtual void UnregisterEventHandler(Observer* observer) = 0;
    virtual ~EventPublisher() = default;
};

// Registers an observer for as long as it lives, so no observer outlives its subject's list.
template <class Publisher, class Observer>
class ScopedEventRegistration {
public:
    ScopedEventRegistration(Publisher& publisher, Observer* observer) : m_publisher(&publisher), m_observer(observer)
    {
        m_publisher->RegisterEventHandler(m_observer);
    }
    ~ScopedEventRegistration() { m_publisher->UnregisterEventHandler(m_observer); }
    ScopedEventRegistration(const ScopedEventRegistration&) = delete;
    ScopedEventRegistration& operator=(const ScopedEventRegistration&) = delete;

private:
    Publisher* m_publisher;
    Observer* m_observer;
};

}  // namespace Tavrin::Core
