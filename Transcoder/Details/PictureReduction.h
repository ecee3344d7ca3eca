#pragma once
// Reduces a decoded picture in its own pixel format, for previews. Every source pixel
// counts: each reduced axis is area-averaged onto a grid of twice the target size, then
// brought down with the taps 1 3 3 1. Fine detail turns into its mean colour; above the
// target's Nyquist limit this lets less through than libswscale's bilinear reduction, and it
// costs a fraction of it, as it never converts a source pixel to another format.
#include "Engine/Details/AvHelpers.h"

namespace Tavrin::Details {

// A picture of the source's pixel format, as wide and high as asked where that is smaller
// than the source and as the source elsewhere (the caller scales those axes up). Null when
// no axis gets smaller or the format's samples cannot be averaged (palette, bit-packed,
// floating point, hardware frames, samples sharing a byte). Throws std::bad_alloc.
Engine::Details::FramePtr ReducePicture(const AVFrame& source, int width, int height);

}  // namespace Tavrin::Details
