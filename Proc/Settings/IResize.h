#pragma once
// Names of the resize settings node (under IFilterResize::CLASS_ID in a preset's stream)
// and of its children. Width and height sit under the codec tags TAG_WIDTH / TAG_HEIGHT.
namespace Tavrin::Proc {

struct IResize {
    static constexpr const char* CLASS_ID = "$$RESIZE$$";

    // String child: FRAME_SIZE_ORIGINAL keeps the source size, FRAME_SIZE_CUSTOM uses the
    // node's width and height; other values name a standard frame size.
    static constexpr const char* FRAME_SIZE_MODE = "frameSize";
    static constexpr const char* FRAME_SIZE_ORIGINAL = "original";
    static constexpr const char* FRAME_SIZE_CUSTOM = "custom";
    static constexpr const char* TAG_ASPECTX = "aspect_x";
    static constexpr const char* TAG_ASPECTY = "aspect_y";
    // String child: how a custom size is met.
    static constexpr const char* MODE = "mode";
    static constexpr const char* MODE_SMART_FIT = "smartFit";  // fit inside, keep aspect
    static constexpr const char* MODE_UP_TO = "upTo";          // shrink only, keep aspect
    static constexpr const char* MODE_STRETCH = "stretch";
    // String child: scaling algorithm name.
    static constexpr const char* METHOD = "method";
};

}  // namespace Tavrin::Proc
