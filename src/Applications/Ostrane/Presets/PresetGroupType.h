#pragma once
// The pages of the presets panel and the kinds of preset rows.
#include <cstdint>

namespace Tavrin {

enum PresetGroupType : std::uint32_t {
    TypeFeatured = 0,     // popular: recently used, then default presets
    TypeDevices = 1,      // one group row per device tag
    TypeVideo = 2,        // one group row per video format tag
    TypeAudio = 3,        // one group row per audio format tag
    TypeImages = 4,       // one group row per image format tag
    TypeUserPresets = 5,  // one row per user preset
    TypeNoGroup = 6,      // search rows, a detected device's preset, or no group found
};

}  // namespace Tavrin
