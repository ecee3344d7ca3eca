/*
 * Finds the main title of a DVD folder from file names and sizes alone, without opening the files.
 * It first settles which directory holds the VOBs, then sorts its entries in one pass into title
 * sets, other VOBs and a flag for IFO files. The largest title set wins, with the other VOBs as
 * fallback, and its parts are put in play order.
 */
#include "Transcoder/Details/DvdLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <map>
#include <regex>
#include <system_error>

namespace Tavrin::Details {
namespace {

namespace fs = std::filesystem;

std::string Upper(std::string s)
{
    // The lambda takes an unsigned char because toupper is undefined for negative values, which
    // non-ASCII bytes can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// upperName must be given in upper case, since only the entry's own name is converted.
std::optional<fs::path> ChildFolderNamed(const fs::path& folder, const std::string& upperName)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Upper(it->path().filename().string()) == upperName && it->is_directory(ec))
            return it->path();
    }
    return std::nullopt;
}

struct Part {
    int number = 0;
    fs::path path;
    std::uintmax_t size = 0;
};

}  // namespace

std::optional<DvdTitle> FindMainDvdTitle(const ioPath& folder)
{
    std::error_code ec;
    fs::path dir = folder.native();
    // For "Film/" the filename is empty, and the comparison with VIDEO_TS below would miss.
    if (dir.filename().empty() && dir.has_parent_path())
        dir = dir.parent_path();  // a trailing separator
    if (!fs::is_directory(dir, ec))
        return std::nullopt;
    if (Upper(dir.filename().string()) != "VIDEO_TS") {
        if (auto child = ChildFolderNamed(dir, "VIDEO_TS"))
            dir = *child;
    }

    // VTS_nn_p.VOB: title set nn, part p; part 0 is the title set's menu.
    static const std::regex kTitlePart(R"(VTS_(\d\d)_(\d)\.VOB)");
    std::map<int, std::vector<Part>> titleSets;
    std::vector<Part> otherVobs;
    bool hasIfo = false;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // The loop stops on ec, so errors of a single entry go to a separate code and do not end
        // the scan.
        std::error_code fec;
        if (!it->is_regular_file(fec))
            continue;
        const std::string name = Upper(it->path().filename().string());
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".IFO") == 0) {
            hasIfo = true;
            continue;
        }
        if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".VOB") != 0)
            continue;
        Part part{0, it->path(), it->file_size(fec)};
        std::smatch m;
        if (std::regex_match(name, m, kTitlePart)) {
            part.number = std::stoi(m[2].str());
            // VTS_02_1.VOB becomes part 1 of set 2. A set with nothing but a menu gets no entry.
            if (part.number > 0)
                titleSets[std::stoi(m[1].str())].push_back(part);
        } else if (name != "VIDEO_TS.VOB") {
            otherVobs.push_back(part);
        }
    }
    if (!hasIfo)
        return std::nullopt;

    std::vector<Part> chosen;
    std::uintmax_t best = 0;
    for (auto& [set, parts] : titleSets) {
        std::uintmax_t total = 0;
        for (const auto& p : parts)
            total += p.size;
        // The first set is taken even with a total of 0. On equal totals the lower set number
        // stays, as the map is ordered and the comparison strict.
        if (chosen.empty() || total > best) {
            best = total;
            chosen = parts;
        }
    }
    if (chosen.empty()) {
        chosen = otherVobs;
        std::sort(chosen.begin(), chosen.end(), [](const Part& a, const Part& b) { return a.path.filename() < b.path.filename(); });
    } else {
        // Directory iteration has no defined order, so the parts must be sorted to play in
        // sequence.
        std::sort(chosen.begin(), chosen.end(), [](const Part& a, const Part& b) { return a.number < b.number; });
    }
    if (chosen.empty())
        return std::nullopt;

    DvdTitle title;
    title.videoTsFolder = ioPath(dir);
    for (const auto& p : chosen)
        title.parts.emplace_back(p.path);
    const bool isVideoTs = Upper(dir.filename().string()) == "VIDEO_TS";
    const fs::path named = isVideoTs && dir.has_parent_path() ? dir.parent_path() : dir;
    title.label = named.filename().string();
    // Holiday/VIDEO_TS is labelled Holiday. A VIDEO_TS directly under a root has a parent without
    // a name and is labelled VIDEO_TS.
    if (title.label.empty())
        title.label = dir.filename().string();
    return title;
}

}  // namespace Tavrin::Details
