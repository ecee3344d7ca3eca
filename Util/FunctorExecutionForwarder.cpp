#include "Util/FunctorExecutionForwarder.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace Tavrin::Util {
namespace {

// Shared between the forwarder and every queued call, so a call that is already
// in the owner's event queue can tell that its forwarder has gone.
struct Liveness {
    std::atomic<bool> alive{true};
};

class FunctorEvent : public QEvent {
public:
    static QEvent::Type EventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    FunctorEvent(std::shared_ptr<const Liveness> liveness, FunctorExecutionForwarder::Functor functor)
        : QEvent(EventType()), m_liveness(std::move(liveness)), m_functor(std::move(functor))
    {
    }

    void Run()
    {
        if (!m_liveness->alive.load() || !m_functor)
            return;
        try {
            m_functor();
        } catch (const std::exception& e) {
            LOG(ERROR) << "A forwarded call threw: " << e.what();
        } catch (...) {
            LOG(ERROR) << "A forwarded call threw an unknown exception";
        }
    }

private:
    std::shared_ptr<const Liveness> m_liveness;
    FunctorExecutionForwarder::Functor m_functor;
};

class Receiver : public QObject {
public:
    void customEvent(QEvent* event) override
    {
        if (event->type() == FunctorEvent::EventType())
            static_cast<FunctorEvent*>(event)->Run();
    }
};

}  // namespace

struct FunctorExecutionForwarder::Impl {
    std::shared_ptr<Liveness> liveness = std::make_shared<Liveness>();
    std::mutex mutex;  // guards receiver against Forward racing with destruction
    Receiver* receiver = new Receiver;
};

FunctorExecutionForwarder::FunctorExecutionForwarder() : m_impl(MakePropagateConst<Impl>()) {}

FunctorExecutionForwarder::~FunctorExecutionForwarder()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->liveness->alive.store(false);
    if (m_impl->receiver->thread() == QThread::currentThread()) {
        // Deleting the receiver also removes its posted, not yet delivered events.
        delete m_impl->receiver;
    } else {
        m_impl->receiver->deleteLater();
    }
    m_impl->receiver = nullptr;
}

void FunctorExecutionForwarder::Forward(Functor functor)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    if (!m_impl->receiver)
        return;
    // postEvent takes ownership of the event and is safe from any thread; events to
    // one receiver are delivered in posting order.
    QCoreApplication::postEvent(m_impl->receiver, new FunctorEvent(m_impl->liveness, std::move(functor)));
}

}  // namespace Tavrin::Util
