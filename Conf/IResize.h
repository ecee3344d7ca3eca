#pragma once
// Keys of the resize settings node of a video stream in a preset:
// <stream>/$$VIDEO_RESIZE$$/$$RESIZE$$ with FRAME_SIZE_MODE and, for a custom size, the
// width, height and aspect children of IFormatCodecVideo (TAG_WIDTH, TAG_HEIGHT,
// TAG_ASPECTX, TAG_ASPECTY).
#include <string>

namespace Tavrin::Proc {

struct IResize {
    static inline const std::string CLASS_ID = "$$RESIZE$$";
    static inline const std::string FRAME_SIZE_MODE = "frameSize";
    // Keeps the source frame size.
    static inline const std::string FRAME_SIZE_ORIGINAL = "original";
    // The preset's own width and height.
    static inline const std::string FRAME_SIZE_CUSTOM = "custom";
    // How a custom size is reached; absent means exactly that size.
    static inline const std::string MODE = "mode";
    // Scales to fit inside the size, keeping the aspect (padding the rest).
    static inline const std::string MODE_SMART_FIT = "smart_fit";
    // Scales down to fit inside the size, never up.
    static inline const std::string MODE_UP_TO = "up_to";
    // The scaling method, an FFmpeg scaler name ("bicubic", "lanczos").
    static inline const std::string METHOD = "method";
};

}  // namespace Tavrin::Proc
