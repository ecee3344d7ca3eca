#pragma once
// The process-wide holder of the session tracker. Its reference is the owning one; the
// reset never throws. Thread-safe.
#include <memory>

namespace Tracking {

class IRunledger;

void setRunledgerInstance(const std::shared_ptr<IRunledger>& tracker);
std::shared_ptr<IRunledger> getRunledgerInstance();
void resetRunledgerInstance() noexcept;

}  // namespace Tracking
