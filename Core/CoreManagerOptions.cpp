/*
 * Fills the nested option map, creating module and option entries on demand, and turns a
 * comma-separated codec list into such options.
 */
#include "Core/CoreManagerOptions.h"

#include "Core/FileUtils.h"

#include <boost/algorithm/string/trim.hpp>

namespace Tavrin::Core::Utils {

void SetModuleOption(ModuleOptions& options, const std::string& module, const std::string& option,
                     const std::vector<std::string>& values)
{
    options[module][option] = values;
}

// Options of the module that the map does not name keep their values.
void SetModuleOption(ModuleOptions& options, const std::string& module, const ModuleOptionValues& values)
{
    for (const auto& [option, texts] : values)
        options[module][option] = texts;
}

ModuleOptionValues BlackListCodecsToModuleOptions(const std::string& codecs)
{
    std::vector<std::string> pieces;
    SplitString(pieces, codecs, ',');
    std::vector<std::string> names;
    // " h264, ,hevc " yields "h264" and "hevc"; an empty text yields the option with an empty
    // list.
    for (std::string& piece : pieces) {
        boost::algorithm::trim(piece);
        if (!piece.empty())
            names.push_back(piece);
    }
    return {{CoreManagerOptions::OPT_BLACKLISTED_CODECS, names}};
}

}  // namespace Tavrin::Core::Utils
