#pragma once
// The observer list of every observable class.
//
// Adding a null observer or one already present does nothing; removing takes the
// first occurrence. A notification copies the list and calls the copy in registration
// order on the calling thread, under a recursive call mutex, so two notifications of
// one list never interleave and an observer may register, unregister or notify again
// from inside a call. An observer added during a notification is called from the next
// one; an observer removed during a notification is not called again, not even later
// in the same pass.
//
// Once Remove (or Clear) returns, the observer is never called again and no call to it
// is running on another thread: Remove waits for such a call to end, so the caller may
// destroy the observer right away. A removal made by the notifying thread itself (an
// observer removing itself or another one from inside a call) does not wait, since the
// calls in flight are on its own stack. Waiting means an observer must not block on a
// thread that is removing it.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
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
        std::lock_guard<std::mutex> lock(m_listMutex);
        if (std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
            m_handlers.push_back(handler);
    }

    void Remove(Handler* handler)
    {
        std::unique_lock<std::mutex> lock(m_listMutex);
        auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
        if (it != m_handlers.end())
            m_handlers.erase(it);
        WaitUntilNotRunning(lock, [&] {
            return std::find(m_running.begin(), m_running.end(), handler) == m_running.end();
        });
    }

    bool Contains(Handler* handler) const
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        return std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
    }

    std::size_t Size() const
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        return m_handlers.size();
    }

    bool Empty() const { return Size() == 0; }

    void Clear()
    {
        std::unique_lock<std::mutex> lock(m_listMutex);
        m_handlers.clear();
        WaitUntilNotRunning(lock, [&] { return m_running.empty(); });
    }

    // Calls fn(handler) for each observer.
    template <class Fn>
    void ForEach(Fn&& fn) const
    {
        Notify([&](Handler* h) { fn(h); });
    }

    // Calls (handler->*method)(args...) for each observer. Arguments are passed by
    // const reference to every observer, so none can change what the next one sees.
    template <class Method, class... Args>
    void Execute(Method method, const Args&... args) const
    {
        Notify([&](Handler* h) { (h->*method)(args...); });
    }

private:
    template <class Call>
    void Notify(const Call& call) const
    {
        std::lock_guard<std::recursive_mutex> callLock(m_callMutex);
        Notification notification{*this};
        for (Handler* h : notification.snapshot) {
            {
                std::lock_guard<std::mutex> lock(m_listMutex);
                if (std::find(m_handlers.begin(), m_handlers.end(), h) == m_handlers.end())
                    continue;
                m_running.push_back(h);
            }
            RunningCall running{*this};
            call(h);
        }
    }

    // Marks this thread as the notifier for the length of a pass, also when an observer throws.
    struct Notification {
        const EventHandlerList& list;
        std::vector<Handler*> snapshot;
        explicit Notification(const EventHandlerList& l) : list(l)
        {
            std::lock_guard<std::mutex> lock(list.m_listMutex);
            if (list.m_notifyDepth++ == 0)
                list.m_notifier = std::this_thread::get_id();
            snapshot = list.m_handlers;
        }
        ~Notification()
        {
            std::lock_guard<std::mutex> lock(list.m_listMutex);
            if (--list.m_notifyDepth == 0)
                list.m_notifier = std::thread::id();
        }
        Notification(const Notification&) = delete;
        Notification& operator=(const Notification&) = delete;
    };

    // Ends the call on top of m_running, also when the observer throws.
    struct RunningCall {
        const EventHandlerList& list;
        ~RunningCall()
        {
            {
                std::lock_guard<std::mutex> lock(list.m_listMutex);
                list.m_running.pop_back();
            }
            list.m_callEnded.notify_all();
        }
    };

    template <class Predicate>
    void WaitUntilNotRunning(std::unique_lock<std::mutex>& lock, Predicate done)
    {
        // Every running call is on the notifier's stack: waiting there would never end.
        if (m_notifier == std::this_thread::get_id())
            return;
        m_callEnded.wait(lock, done);
    }

    mutable std::mutex m_listMutex;  // guards everything below; never held while an observer runs
    mutable std::recursive_mutex m_callMutex;
    mutable std::condition_variable m_callEnded;
    std::vector<Handler*> m_handlers;
    mutable std::vector<Handler*> m_running;  // the calls in flight, innermost last
    mutable std::thread::id m_notifier;
    mutable int m_notifyDepth = 0;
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
