#pragma once
// A dotted product version ("1.2.3.4"); missing parts read as 0.
#include <array>
#include <string>

namespace Tavrin::Core {

struct Version {
    std::array<int, 4> parts{0, 0, 0, 0};
    friend bool operator==(const Version& a, const Version& b) { return a.parts == b.parts; }
    friend bool operator!=(const Version& a, const Version& b) { return !(a == b); }
    friend bool operator<(const Version& a, const Version& b) { return a.parts < b.parts; }
};

namespace Util {
// Parses up to four numbers separated by the delimiter; a part that is no number reads as 0.
Version VersionFromString(const std::string& text, const std::string& delimiter);
// Writes the parts, leaving out trailing zero parts beyond minParts.
std::string VersionToString(const Version& version, int minParts, const std::string& delimiter);
}  // namespace Util

}  // namespace Tavrin::Core
