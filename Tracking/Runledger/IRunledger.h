#pragma once
// Session tracker: records each run of an executable as a session in a file shared by all its
// runs, so that a later run can tell which runs died without ending their session (bad
// sessions), which critical stretches of work (danger areas) were open when they died, and
// which runs were reported as stopped from outside (interrupted sessions).
//
// Every operation may be called from any thread. All but SessionId are serialised by one
// non-recursive lock; none of them calls back into the caller.
#include "RunledgerExport.h"

#include "Core/ScopedFunctionCall.h"

#include <deque>
#include <string>

namespace Tracking {

class RUNLEDGER_EXPORT IRunledger {
public:
    struct DangerArea {
        std::string tag;        // UTF-8: the caller's name for the critical stretch
        std::string debugInfo;  // UTF-8: free text to find again after a crash
    };

    virtual ~IRunledger();

    // True while the bad sessions found at start have not been cleared.
    virtual bool HasUnreportedSessions() const = 0;
    // Forgets the bad, failed and interrupted records and empties the session file, the
    // current run's own session included.
    virtual void ClearHistory() = 0;
    // Ends the current run's session in the file.
    virtual void StopSession() = 0;
    // Records that the run with this process id was stopped from outside and drops its
    // session from the file; logs a warning and does nothing if it has none.
    virtual void InterruptSession(unsigned long long processId) = 0;
    // The current run's id; fixed for the tracker's life.
    virtual std::string SessionId() const = 0;
    // Ids of the runs found dead at start, in the order found.
    virtual std::deque<std::string> BadSessionsList() const = 0;
    // Ids of the runs reported through InterruptSession during this run.
    virtual std::deque<std::string> InterruptedSessions() const = 0;
    // Marks the start of a critical stretch now; destroying the guard marks its end. The
    // guard refers to the tracker and must be destroyed before it.
    virtual Tavrin::Core::ScopedFunctionCall CreateDangerAreaGuard(const DangerArea& area) = 0;
    // The danger areas that were open when that dead run ended, in the order they were
    // opened; empty for an unknown id.
    virtual std::deque<DangerArea> FailedDangerAreas(const std::string& sessionId) const = 0;

protected:
    IRunledger() = default;
    IRunledger(const IRunledger&) = default;
    IRunledger& operator=(const IRunledger&) = default;
};

}  // namespace Tracking
