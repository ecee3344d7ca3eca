#pragma once
// What the upscaling window shows, and the progress of an upscaling.
#include "Transcoder/Runner/FrameExtractorSettings.h"

#include <cstdint>

namespace Tavrin::Converter::AIUpscaling::Entity {

using Converter::Entity::FrameExtractorSettings;
using Converter::Entity::FrameExtractorSettingsAI;
using Converter::Entity::ScaleFactor;
using Converter::Entity::ScaleFactorToInt;

enum ViewState : std::int32_t {
    VIEW_EMPTY = 0,             // no file: the drop area
    VIEW_LOADED = 1,            // the file and its preview, idle
    VIEW_RUNNING = 2,           // an upscaling runs
    VIEW_FRAMES_NOT_READY = 3,  // a preview frame is being made
    VIEW_TOO_BIG = 4,           // the output would be too big to preview or upscale
};

struct Progress {
    std::int32_t percent = 0;
    std::int64_t remainingSeconds = 0;  // below 1: not yet calculated
};

}  // namespace Tavrin::Converter::AIUpscaling::Entity
