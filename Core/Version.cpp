/*
 * Converts between version text and an array of number parts, ignoring text beyond the last part
 * and leaving out trailing zeros when writing.
 */
#include "Core/Version.h"

#include <cstdlib>

namespace Tavrin::Core::Util {

Version VersionFromString(const std::string& text, const std::string& delimiter)
{
    Version v;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < v.parts.size(); ++i) {
        // An empty delimiter would match at every position, so the whole text is then read as one
        // part.
        const std::size_t next = delimiter.empty() ? std::string::npos : text.find(delimiter, pos);
        const std::string piece = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        char* end = nullptr;
        const long value = std::strtol(piece.c_str(), &end, 10);
        // Leading digits are enough: "3beta" gives 3, while "beta", "-1" and values above
        // 0x7FFFFFFF give 0.
        v.parts[i] = (end == piece.c_str() || value < 0 || value > 0x7FFFFFFF) ? 0 : static_cast<int>(value);
        if (next == std::string::npos)
            break;
        pos = next + delimiter.size();
    }
    return v;
}

std::string VersionToString(const Version& version, int minParts, const std::string& delimiter)
{
    int count = static_cast<int>(version.parts.size());
    // With minParts 1, the parts 2, 0, 0 give "2"; the first part stays even when it is 0.
    while (count > minParts && count > 1 && version.parts[static_cast<std::size_t>(count - 1)] == 0)
        --count;
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += delimiter;
        out += std::to_string(version.parts[static_cast<std::size_t>(i)]);
    }
    return out;
}

}  // namespace Tavrin::Core::Util
