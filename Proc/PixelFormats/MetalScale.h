#pragma once
// Resampling of RGBA textures: a separable Catmull-Rom cubic, widened by the ratio when
// shrinking so that every source pixel contributes, with edge pixels repeated past the border.
#include "Proc/PixelFormats/MetalTexture.h"

#include <functional>

namespace Tavrin::Proc::Metal {

class MetalScale {
public:
    // The source resampled to the target's size; a plain copy at the same size.
    static void Encode(const MetalTexture& source, MetalTexture& target);
    // The same from a source read row by row (R G B A floats), so a large source never has to
    // be held as floats whole.
    using RowReader = std::function<void(uint32_t y, float* rgba)>;
    static void Encode(uint32_t width, uint32_t height, const RowReader& read, MetalTexture& target);
};

}  // namespace Tavrin::Proc::Metal
