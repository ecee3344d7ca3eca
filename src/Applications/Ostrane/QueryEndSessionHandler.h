#pragma once
// Asked by the desktop session before it ends (the session manager's commit-data request):
// the callback decides, and a refusal cancels the end of the session where the session
// manager lets the program interact. Where it does not, nothing may be asked: the ending
// callback is told instead, so what quits later asks nothing either. Without a session
// manager nothing asks, and the end reaches the program as a termination request instead.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSessionManager>

#include <boost/function.hpp>

class QueryEndSessionHandler : public QObject, public QAbstractNativeEventFilter {
public:
    template <class Owner>
    QueryEndSessionHandler(Owner* owner, bool (Owner::*method)()) : QObject(owner)
    {
        SetCallback([owner, method] { return (owner->*method)(); });
        QCoreApplication::instance()->installNativeEventFilter(this);
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
                const bool interactive = manager.allowsInteraction();
                const bool mayEnd = SessionEnds(interactive);
                if (!interactive)
                    return;
                manager.release();
                if (!mayEnd)
                    manager.cancel();
            });
    }
    ~QueryEndSessionHandler() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void SetCallback(boost::function<bool()> callback) { m_callback = std::move(callback); }
    void SetEndingCallback(boost::function<void()> ending) { m_ending = std::move(ending); }

    // The session ends; whether the program lets it, asked of the callback only where the
    // session manager lets it interact.
    bool SessionEnds(bool interactive)
    {
        if (!interactive) {
            if (m_ending)
                m_ending();
            return true;
        }
        return !m_callback || m_callback();
    }

    bool nativeEventFilter(const QByteArray&, void*, long*) override { return false; }

private:
    boost::function<bool()> m_callback;
    boost::function<void()> m_ending;
};
