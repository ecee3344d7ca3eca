#pragma once
// The session tracker over an INI file in the application's local data folder, one file per
// executable. Constructing it opens the current run's session and collects the runs that died.
#include "RunledgerExport.h"

#include "Core/PropagateConstPtr.h"
#include "Tracking/Runledger/IRunledger.h"

class QCoreApplication;

namespace Tracking {

class RUNLEDGER_EXPORT Runledger : public virtual IRunledger {
public:
    // The application must exist; its static functions give the executable and the process
    // id. With stopSessionOnDestroy the session ends when the tracker is destroyed.
    Runledger(QCoreApplication* application, bool stopSessionOnDestroy);
    ~Runledger() override;
    Runledger(const Runledger&) = delete;
    Runledger& operator=(const Runledger&) = delete;

    bool HasUnreportedSessions() const override;
    void ClearHistory() override;
    void StopSession() override;
    void InterruptSession(unsigned long long processId) override;
    std::string SessionId() const override;
    std::deque<std::string> BadSessionsList() const override;
    std::deque<std::string> InterruptedSessions() const override;
    Tavrin::Core::ScopedFunctionCall CreateDangerAreaGuard(const DangerArea& area) override;
    std::deque<DangerArea> FailedDangerAreas(const std::string& sessionId) const override;

private:
    struct RUNLEDGER_NO_EXPORT Impl;
    Tavrin::PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tracking
