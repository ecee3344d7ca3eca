/*
 * Judges the connection by the local network interfaces and wraps that look in a checker with a
 * timed cache. check() answers from the cache until the interval has passed, while isConnected()
 * looks afresh and leaves the cache untouched.
 */
#include "App/Network/InternetConnectionChecker.h"

#include <QNetworkInterface>

#include <mutex>

namespace Tavrin::App {

bool IsInternetConnectionAvailable()
{
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (!nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

namespace {

class InternetConnectionChecker : public IInternetConnectionChecker {
public:
    explicit InternetConnectionChecker(std::chrono::microseconds interval) : m_interval(interval) {}

    bool check() override
    {
        // Held during the look as well, so concurrent callers wait and share its answer.
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        // With an interval of 5000000 microseconds, a call 3 seconds after the last look gets the
        // stored state and one after 5 seconds looks again. m_checked forces the first look, when
        // m_last holds no real time yet.
        if (!m_checked || now - m_last >= m_interval) {
            m_state = IsInternetConnectionAvailable();
            m_last = now;
            m_checked = true;
        }
        return m_state;
    }

    bool isConnected() override { return IsInternetConnectionAvailable(); }

private:
    std::mutex m_mutex;
    std::chrono::microseconds m_interval;
    std::chrono::steady_clock::time_point m_last;
    bool m_checked = false;
    bool m_state = false;
};

}  // namespace

std::shared_ptr<IInternetConnectionChecker> createInternetConnectionChecker(long long intervalMicroseconds)
{
    return std::make_shared<InternetConnectionChecker>(std::chrono::microseconds(intervalMicroseconds));
}

}  // namespace Tavrin::App
