#pragma once
#include <string>

namespace Tavrin::Core {

// The call stack of the calling thread as text, one frame per line.
class StackDebugInfo {
public:
    static std::string Descr(int skipFrames = 1);
};

}  // namespace Tavrin::Core
