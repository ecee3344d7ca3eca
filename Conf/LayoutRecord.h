#pragma once
// A channel layout and its name ("mono", "stereo", "5.1"), as FFmpeg names them; the name
// is also the "core" localisation key of the layout.
#include <cstdint>
#include <string>
#include <vector>

namespace Tavrin::Conf {

struct LayoutRecord {
    std::uint64_t layout = 0;  // FFmpeg channel mask
    int channels = 0;
    std::string name;

    // The record of a channel mask. A mask without a standard name gets FFmpeg's
    // description of its channels; 0 gives channels 0 and the name "unknown".
    static LayoutRecord Find(std::uint64_t layout);
    // The standard layouts FFmpeg knows, in its order.
    static std::vector<LayoutRecord> GetStandardLayouts();
};

}  // namespace Tavrin::Conf
