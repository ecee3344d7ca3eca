#pragma once
// Finds the main title of a DVD folder: the title set whose VOB parts are largest.
#include "Core/ioPath.h"

#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Details {

struct DvdTitle {
    ioPath videoTsFolder;        // the folder holding the VOB and IFO files
    std::vector<ioPath> parts;   // the title's VOB files, in play order
    std::string label;           // the disc's name: the folder above VIDEO_TS, else the folder itself
};

// Accepts a VIDEO_TS folder, a folder that contains one, or a folder of VOB and IFO
// files. Empty when the folder holds no DVD title.
std::optional<DvdTitle> FindMainDvdTitle(const ioPath& folder);

}  // namespace Tavrin::Details
