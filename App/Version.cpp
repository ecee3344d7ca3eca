/*
 * Turns text into a four-part Version and back, with a delimiter that the caller picks for each
 * direction.
 */
#include "App/Version.h"

namespace Tavrin::Core::Util {

Version VersionFromString(const std::string& text, const std::string& delimiter)
{
    Version v;
    std::size_t pos = 0;
    // "1.2" with "." reads 1 at position 0 and 2 at position 2, then finds no further delimiter
    // and stops, giving 1, 2, 0, 0.
    for (std::size_t i = 0; i < v.parts.size() && pos <= text.size(); ++i) {
        const std::size_t next = delimiter.empty() ? std::string::npos : text.find(delimiter, pos);
        const std::string piece = text.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        // stoi throws on text without a leading number and on overflow; "5beta" still reads as 5.
        try {
            v.parts[i] = piece.empty() ? 0 : std::stoi(piece);
        } catch (const std::exception&) {
            v.parts[i] = 0;
        }
        if (next == std::string::npos)
            break;
        pos = next + delimiter.size();
    }
    return v;
}

std::string VersionToString(const Version& version, int minParts, const std::string& delimiter)
{
    int count = static_cast<int>(version.parts.size());
    while (count > minParts && count > 1 && version.parts[count - 1] == 0)
        --count;
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += delimiter;
        out += std::to_string(version.parts[i]);
    }
    return out;
}

}  // namespace Tavrin::Core::Util
