/*
 * Captures the calling thread's stack with backtrace and turns it into numbered lines, with C++
 * names demangled where the symbol text allows it.
 */
#include "Core/StackDebugInfo.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace Tavrin::Core {
namespace {

// "module(mangled+0x12) [0x...]" -> "module(demangled+0x12) [0x...]"
std::string Demangle(const char* symbol)
{
    std::string s(symbol);
    const auto open = s.find('(');
    const auto plus = s.find('+', open == std::string::npos ? 0 : open);
    // A frame without a name, such as "app(+0x12)", has the plus right after the bracket and is
    // returned as it is.
    if (open == std::string::npos || plus == std::string::npos || plus <= open + 1)
        return s;
    const std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !name)
        return s;
    return s.substr(0, open + 1) + name.get() + s.substr(plus);
}

}  // namespace

std::string StackDebugInfo::Descr(int skipFrames)
{
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // backtrace_symbols puts all the strings in one block, so a single free releases them.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, count), std::free);
    std::ostringstream out;
    // Frame 0 is Descr itself, which the default of 1 leaves out; numbering restarts at 0 after
    // the skip.
    for (int i = skipFrames; i < count; ++i)
        out << '#' << (i - skipFrames) << ' ' << (symbols ? Demangle(symbols.get()[i]) : std::string("?")) << '\n';
    return out.str();
}

}  // namespace Tavrin::Core
