#pragma once
// Which file extensions this machine's FFmpeg can open, and of what kind, built once from
// the demuxer and muxer tables.
#include <map>
#include <string>
#include <vector>

namespace Tavrin::Conf::Details {

enum class FormatKind { Video, Audio, Image };

class FormatCatalogue {
public:
    static const FormatCatalogue& Instance();
    // The kind of a container id / extension; false when it is not a media format we read.
    bool Find(const std::string& extension, FormatKind& kind) const;
    std::vector<std::string> Extensions(FormatKind kind) const;

private:
    FormatCatalogue();
    std::map<std::string, FormatKind> m_kinds;
};

}  // namespace Tavrin::Conf::Details
