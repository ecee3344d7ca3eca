#include "Tracking/Runledger/IRunledger.h"

namespace Tracking {

// Out of line so that the interface's type information lives in the library.
IRunledger::~IRunledger() = default;

}  // namespace Tracking
