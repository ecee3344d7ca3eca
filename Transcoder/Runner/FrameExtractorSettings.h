#pragma once
// How the frame extractor decodes: the implementation (Proc::ImplNames) and a scale
// factor, 0 for the source size.
#include "Shared/ImplNames.h"

#include <cstdint>
#include <string>

namespace Tavrin::Converter::Entity {

struct FrameExtractorSettings {
    std::string implName = Proc::ImplNames::FFMPEG;
    std::int32_t scaleFactor = 0;
};

}  // namespace Tavrin::Converter::Entity
