#pragma once
// The quality level a list row shows for its item: what the item's quality editor would
// say of the item's current output settings, worked out without opening the editor.
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <cstdint>

namespace Tavrin {
class IDataItemSourceChangeable;
}

namespace Tavrin::Converter {

// Undefined when the item is unknown, has no duration or no bitrate to compare with, or
// anything on the way throws.
Quality GetItemQuality(IDataItemSourceChangeable& source, std::uint32_t uid);

}  // namespace Tavrin::Converter
