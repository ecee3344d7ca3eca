#pragma once
// Names of the resize settings node of a video stream in a preset
// (<stream>/IFilterResize::CLASS_ID/IResize::CLASS_ID) and of its children. A custom
// size is given by the video codec tags TAG_WIDTH, TAG_HEIGHT, TAG_ASPECTX, TAG_ASPECTY.
namespace Tavrin::Proc {

struct IResize {
    static constexpr const char* CLASS_ID = "$$RESIZE$$";

    // String child: FRAME_SIZE_ORIGINAL keeps the source size, FRAME_SIZE_CUSTOM uses the
    // node's width and height; other values name a standard frame size.
    static constexpr const char* FRAME_SIZE_MODE = "frameSize";
    static constexpr const char* FRAME_SIZE_ORIGINAL = "original";
    static constexpr const char* FRAME_SIZE_CUSTOM = "custom";
    // String child: how a custom size is reached; absent means exactly that size.
    static constexpr const char* MODE = "mode";
    static constexpr const char* MODE_SMART_FIT = "smart_fit";  // fit inside, keep the aspect
    static constexpr const char* MODE_UP_TO = "up_to";          // fit inside, never enlarge
    // String child: the scaling method, an FFmpeg scaler name ("bicubic", "lanczos").
    static constexpr const char* METHOD = "method";
};

}  // namespace Tavrin::Proc
