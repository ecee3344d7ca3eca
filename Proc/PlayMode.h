#pragma once
// Modes in which an item's streams are processed. The values are passed through from
// callers unchanged: 1 and 2 are the source and the processed result, 0x10 marks the
// interactive preview, 3 stands for every mode.
#include <cstdint>

namespace Tavrin::Proc {

enum PlayMode : int32_t {
    PLAY_MODE_INPUT = 1,
    PLAY_MODE_OUTPUT = 2,
    PLAY_MODE_ALL = 3,
    PLAY_MODE_INPUT_VIEW = 0x11,
    PLAY_MODE_OUTPUT_VIEW = 0x12,
};

}  // namespace Tavrin::Proc
