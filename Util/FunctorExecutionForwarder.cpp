#include "Util/FunctorExecutionForwarder.h"

#include "Util/TurnBudget.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace Tavrin::Util {
namespace {

// Shared between the forwarder and its queued drain event, so a drain that is already
// in the owner's event queue can tell that its forwarder has gone.
struct State {
    std::atomic<bool> alive{true};
    std::mutex mutex;  // guards the fields below
    std::deque<FunctorExecutionForwarder::Functor> queue;
    bool drainPosted = false;
    QObject* receiver = nullptr;
    bool draining = false;  // owner thread only: a drain is running calls
    TurnBudget::Typical callCost;  // owner thread only
};

class DrainEvent : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    explicit DrainEvent(std::shared_ptr<State> state) : QEvent(EventType()), m_state(std::move(state)) {}

    // Runs queued calls in order until the queue is empty or the turn's time, which every
    // slicer of this thread shares, is up; then posts itself again for the rest (Qt
    // delivers an event posted during delivery in the next pass).
    void Run()
    {
        const std::shared_ptr<State> state = m_state;
        state->draining = true;
        struct Done {
            State& state;
            ~Done() { state.draining = false; }
        } done{*state};
        if (!TurnBudget::Start()) {
            // Others used this pass up: first in the next.
            Repost(*state, TurnBudget::NormalPriority());
            return;
        }
        for (;;) {
            FunctorExecutionForwarder::Functor functor;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (!state->alive.load() || state->queue.empty()) {
                    state->drainPosted = false;
                    return;
                }
            }
            // A call as dear as the recent ones waits for a pass with room for it: a few of
            // them begun near the end of a pass, one per forwarder, overran it.
            if (!TurnBudget::Fits(state->callCost.Get())) {
                Repost(*state, TurnBudget::FirstPriority());
                return;
            }
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (!state->alive.load() || state->queue.empty()) {
                    state->drainPosted = false;
                    return;
                }
                functor = std::move(state->queue.front());
                state->queue.pop_front();
            }
            const auto start = TurnBudget::Clock::now();
            RunOne(functor);
            state->callCost.Add(TurnBudget::Clock::now() - start);
            if (!TurnBudget::Left()) {
                // After those that waited for this pass.
                Repost(*state, TurnBudget::LowPriority());
                return;
            }
        }
    }

private:
    void Repost(State& state, int priority)
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.alive.load() || state.queue.empty() || !state.receiver) {
            state.drainPosted = false;
            return;
        }
        QCoreApplication::postEvent(state.receiver, new DrainEvent(m_state), priority);
    }

    static void RunOne(const FunctorExecutionForwarder::Functor& functor)
    {
        if (!functor)
            return;
        try {
            functor();
        } catch (const std::exception& e) {
            LOG(ERROR) << "A forwarded call threw: " << e.what();
        } catch (...) {
            LOG(ERROR) << "A forwarded call threw an unknown exception";
        }
    }

    std::shared_ptr<State> m_state;
};

class Receiver : public QObject {
public:
    void customEvent(QEvent* event) override
    {
        if (event->type() == DrainEvent::EventType())
            static_cast<DrainEvent*>(event)->Run();
    }
};

}  // namespace

struct FunctorExecutionForwarder::Impl {
    std::shared_ptr<State> state = std::make_shared<State>();
};

FunctorExecutionForwarder::FunctorExecutionForwarder() : m_impl(MakePropagateConst<Impl>())
{
    m_impl->state->receiver = new Receiver;
}

FunctorExecutionForwarder::~FunctorExecutionForwarder()
{
    QObject* receiver = nullptr;
    std::deque<Functor> dropped;
    {
        std::lock_guard<std::mutex> lock(m_impl->state->mutex);
        m_impl->state->alive.store(false);
        receiver = m_impl->state->receiver;
        m_impl->state->receiver = nullptr;
        dropped.swap(m_impl->state->queue);
    }
    // The calls are released here, outside the lock.
    dropped.clear();
    if (receiver->thread() == QThread::currentThread() && !m_impl->state->draining) {
        // Deleting the receiver also removes its posted, not yet delivered events.
        delete receiver;
    } else {
        // Not from another thread, nor from inside one of the receiver's own calls.
        receiver->deleteLater();
    }
}

void FunctorExecutionForwarder::Forward(Functor functor)
{
    State& state = *m_impl->state;
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.receiver)
        return;
    state.queue.push_back(std::move(functor));
    if (state.drainPosted)
        return;
    state.drainPosted = true;
    // postEvent takes ownership of the event and is safe from any thread.
    QCoreApplication::postEvent(state.receiver, new DrainEvent(m_impl->state));
}

}  // namespace Tavrin::Util
