#pragma once
// Resampling of RGBA textures: a separable Catmull-Rom cubic, widened by the ratio when
// shrinking so that every source pixel contributes, with edge pixels repeated past the border.
#include "Proc/PixelFormats/MetalTexture.h"

namespace Tavrin::Proc::Metal {

class MetalScale {
public:
    // The source resampled to the target's size; a plain copy at the same size.
    static void Encode(const MetalTexture& source, MetalTexture& target);
};

}  // namespace Tavrin::Proc::Metal
