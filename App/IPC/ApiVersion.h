/*
 * A four-number version with a text suffix, comparable so that it can be part of a map key.
 */
#pragma once
#include <array>
#include <string>

namespace Tavrin::UniqueIPC {

// The version under which a peer's calls are looked up.
struct ApiVersion {
    ApiVersion(int major = 0, int minor = 0, int patch = 0, int build = 0, std::string suffix = {})
        : parts{major, minor, patch, build}, suffix(std::move(suffix))
    {
    }
    std::array<int, 4> parts;
    std::string suffix;
    friend bool operator==(const ApiVersion& a, const ApiVersion& b) { return a.parts == b.parts && a.suffix == b.suffix; }
    friend bool operator!=(const ApiVersion& a, const ApiVersion& b) { return !(a == b); }
    friend bool operator<(const ApiVersion& a, const ApiVersion& b)
    {
        // Numbers are compared left to right, so 1.2 is below 1.10. The suffix only breaks ties
        // and compares as text: "rc10" is below "rc2".
        return a.parts != b.parts ? a.parts < b.parts : a.suffix < b.suffix;
    }
};

}  // namespace Tavrin::UniqueIPC
