#pragma once
#include "Tracking/Runledger/Runledger.h"

#include <QObject>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Tracking {

// The session file holds one group per recorded process, named by its id:
//   [<pid>]
//   Session=<session id>
//   DangerAreas\<index>\Tag=...
//   DangerAreas\<index>\DebugInfo=...
struct RUNLEDGER_NO_EXPORT Runledger::Impl {
    explicit Impl(bool stopOnDestroy);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Collects the dead runs' groups and writes the current run's one. Runs before the
    // object is shared, so it takes no lock.
    void OpenSession();
    void CollectDeadSession(const QString& group);

    // The rest run under the lock.
    void StopSessionLocked();
    void ClearHistoryLocked();
    void InterruptSessionLocked(unsigned long long processId);
    int EnterDangerAreaLocked(const DangerArea& area);
    void LeaveDangerAreaLocked(int index);

    bool stopSessionOnDestroy;
    QSettings settings;
    std::string sessionId;
    mutable std::mutex mutex;
    std::deque<std::string> badSessions;
    std::deque<std::string> interruptedSessions;
    std::int32_t dangerAreaCounter = 0;
    std::map<std::string, std::map<int, DangerArea>> failedDangerAreas;

    // Every change is written at once under the lock; this keeps Qt from writing the file
    // again later from the event loop of the settings' thread, outside the lock.
    std::unique_ptr<QObject> explicitWritesOnly;
};

}  // namespace Tracking
