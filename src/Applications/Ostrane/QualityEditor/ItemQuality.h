#pragma once
// Which quality editor an item gets, its controller, and the quality level a list row shows
// for the item: what that editor's controller says of the item's current output settings.
#include "src/Applications/Ostrane/QualityEditor/IQualityController.h"
#include "src/Applications/Ostrane/QualityEditor/Types.h"

#include <cstdint>
#include <memory>

namespace Tavrin {
class IDataItemSourceChangeable;
}

namespace Tavrin::Converter {

enum QualityEditorKind : std::uint32_t { VideoQualityEditor = 0, ImageQualityEditor = 1, AudioQualityEditor = 2 };

// Image for a modifiable picture preset, audio for a sound-only one, video otherwise (also
// for an unknown item).
QualityEditorKind GetQualityEditorKind(IDataItemSourceChangeable& source, std::uint32_t uid);
// The kind's controller with the item's settings loaded. Throws std::logic_error
// "Invalid item: <uid>" when the source does not know the item.
std::shared_ptr<IQualityController> CreateQualityController(IDataItemSourceChangeable& source, std::uint32_t uid,
                                                            QualityEditorKind kind);

// Undefined when the item is unknown or anything on the way throws.
Quality GetItemQuality(IDataItemSourceChangeable& source, std::uint32_t uid);

}  // namespace Tavrin::Converter
