#pragma once
// How the frame extractor and the upscaling give processed frames: the implementation
// (Proc::ImplNames) and a scale factor.
#include "Shared/ImplNames.h"

#include <cstdint>
#include <string>
#include <utility>

namespace Tavrin::Converter::Entity {

// 0 is no scaling (the source size); not a choice of the upscaling window.
enum ScaleFactor : std::int32_t { SCALE_NONE = 0, SCALE_X2 = 1, SCALE_X4 = 2, SCALE_X8 = 3 };

// 2, 4 and 8 for x2, x4 and x8; 1 for anything else.
inline int ScaleFactorToInt(std::int32_t factor)
{
    switch (factor) {
    case SCALE_X2: return 2;
    case SCALE_X4: return 4;
    case SCALE_X8: return 8;
    default: return 1;
    }
}

struct FrameExtractorSettings {
    explicit FrameExtractorSettings(std::string impl = Proc::ImplNames::FFMPEG, std::int32_t factor = SCALE_NONE)
        : implName(std::move(impl)), scaleFactor(factor)
    {
    }
    virtual ~FrameExtractorSettings() = default;
    FrameExtractorSettings(const FrameExtractorSettings&) = default;
    FrameExtractorSettings& operator=(const FrameExtractorSettings&) = default;

    std::string implName;
    std::int32_t scaleFactor = SCALE_NONE;
};

// The neural-network resize: NEUROVANE with the model of the factor.
struct FrameExtractorSettingsAI : FrameExtractorSettings {
    FrameExtractorSettingsAI(std::int32_t factor, std::string model)
        : FrameExtractorSettings(Proc::ImplNames::NEUROVANE, factor), aiScaleFactor(factor), modelData(std::move(model))
    {
    }

    std::int32_t aiScaleFactor = SCALE_X2;
    std::string modelData;
};

}  // namespace Tavrin::Converter::Entity
