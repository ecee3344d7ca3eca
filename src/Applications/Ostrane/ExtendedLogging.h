#pragma once
#include <string>

// Extended logs on: verbose level 4000 and nothing buffered; off: the levels from the
// environment, or 0.
void SetExtendedLogsEnabled(bool enabled);

namespace google {
// Sets up glog's log files for a product under <XDG state>/Tavrin/<product> and removes
// the executable's older log files there (regular files only). False, with glog left as
// it was, when the folder cannot be made or the time cannot be read.
bool InitTavrinLogging(const std::string& productName, int minFileSeverity, long long maxAgeDays);
}  // namespace google
