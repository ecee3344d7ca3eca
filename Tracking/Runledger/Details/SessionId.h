#pragma once
// The id of a session: "yyMMdd-hhmmss-nnnnnn" from the local start time, the last six digits
// random, drawn from a generator seeded with the start time's millisecond.
#include <string>

class QDateTime;

namespace Tracking::Details {

std::string MakeSessionId(const QDateTime& localStart);

}  // namespace Tracking::Details
