#pragma once
// Asked by the platform before the session ends. On this platform no native event asks,
// so every event passes on and the callback is never called; the session's end reaches
// the program as a termination request instead.
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <boost/function.hpp>

class QueryEndSessionHandler : public QObject, public QAbstractNativeEventFilter {
public:
    template <class Owner>
    QueryEndSessionHandler(Owner* owner, bool (Owner::*method)()) : QObject(owner)
    {
        SetCallback([owner, method] { return (owner->*method)(); });
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~QueryEndSessionHandler() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void SetCallback(boost::function<bool()> callback) { m_callback = std::move(callback); }

    bool nativeEventFilter(const QByteArray&, void*, long*) override { return false; }

private:
    boost::function<bool()> m_callback;
};
