/*
 * Puts the tracker's public operations in front of Impl, which owns the session file and the lists
 * collected at start. Construction opens the session; later calls lock Impl's mutex and then run
 * its Locked methods or copy a list out. That mutex is not recursive, so nothing running under it
 * may call a public method that locks.
 */
#include "Tracking/Runledger/Runledger.h"

#include "Tracking/Runledger/RunledgerImpl.h"

#include <memory>

namespace Tracking {

Runledger::Runledger(QCoreApplication* /*application*/, bool stopSessionOnDestroy)
    : m_impl(std::make_unique<Impl>(stopSessionOnDestroy))
{
    m_impl->OpenSession();
}

Runledger::~Runledger()
{
    // An exception escaping here ends the process: the destructor is noexcept.
    if (m_impl->stopSessionOnDestroy)
        StopSession();
}

bool Runledger::HasUnreportedSessions() const
{
    std::lock_guard lock(m_impl->mutex);
    return !m_impl->badSessions.empty();
}

void Runledger::ClearHistory()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->ClearHistoryLocked();
}

void Runledger::StopSession()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->StopSessionLocked();
}

void Runledger::InterruptSession(unsigned long long processId)
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->InterruptSessionLocked(processId);
}

std::string Runledger::SessionId() const
{
    // No lock is needed: the id is set when Impl is built and not written afterwards.
    return m_impl->sessionId;
}

std::deque<std::string> Runledger::BadSessionsList() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->badSessions;
}

std::deque<std::string> Runledger::InterruptedSessions() const
{
    std::lock_guard lock(m_impl->mutex);
    return m_impl->interruptedSessions;
}

Tavrin::Core::ScopedFunctionCall Runledger::CreateDangerAreaGuard(const DangerArea& area)
{
    Impl* impl = m_impl.get();
    // Both lambdas share this number: entering stores the index its file group was given, and
    // leaving removes that same group.
    auto index = std::make_shared<int>(0);
    auto enter = [impl, index, area] {
        std::lock_guard lock(impl->mutex);
        *index = impl->EnterDangerAreaLocked(area);
    };
    auto leave = [impl, index] {
        std::lock_guard lock(impl->mutex);
        impl->LeaveDangerAreaLocked(*index);
    };
    return Tavrin::Core::ScopedFunctionCall(std::move(enter), std::move(leave), true);
}

std::deque<Runledger::DangerArea> Runledger::FailedDangerAreas(const std::string& sessionId) const
{
    std::lock_guard lock(m_impl->mutex);
    std::deque<DangerArea> areas;
    const auto found = m_impl->failedDangerAreas.find(sessionId);
    if (found == m_impl->failedDangerAreas.end())
        return areas;
    // The map is sorted by index and indices count up, so 2 comes before 10 and the opening order
    // is kept.
    for (const auto& [index, area] : found->second)
        areas.push_back(area);
    return areas;
}

}  // namespace Tracking
