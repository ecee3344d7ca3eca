#pragma once
#include <cstdint>
#include <string>

namespace Tavrin::Util {

// True when a process with this id is alive and runs the given executable (a full
// path, compared after resolving links, or a bare file name). Id 0 is never running.
bool IsProcessRunning(std::uint64_t pid, const std::string& executable);

}  // namespace Tavrin::Util
