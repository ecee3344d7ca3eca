#pragma once
// A lock shared by every process of the machine, keyed by a name: a lock file in the
// temporary folder. A lock left by a process that died is taken over. Not thread-safe.
#include "Core/PropagateConstPtr.h"

#include <string>

namespace Tavrin::Util {

class AppMutexLocker {
public:
    explicit AppMutexLocker(const std::string& name);
    ~AppMutexLocker();
    AppMutexLocker(const AppMutexLocker&) = delete;
    AppMutexLocker& operator=(const AppMutexLocker&) = delete;

    // Whether this object now holds the lock (also when it already did); never waits.
    bool TryLock();
    void Unlock();
    bool IsLocked() const;

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Util
