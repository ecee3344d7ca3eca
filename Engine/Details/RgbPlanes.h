#pragma once
// RGB24 pixels to the float planes a super-resolution model reads (R, G, B planes of 0..1,
// one after another) and its output planes back into RGB24 pixels.
#include <cstddef>
#include <cstdint>

namespace Tavrin::Engine::Details {

// `w` x `h` pixels from `src` (rows `line` bytes apart) into `planes` (3 * w * h floats).
void RgbToPlanes(const uint8_t* src, ptrdiff_t line, int w, int h, float* planes);

// The part (x0, y0, cw, ch) of planes of `w` x `h` into `dst` (rows `line` bytes apart).
// Values under 0 (and NaN) become 0, values of 1 and more 255; the rest value * 255, cut.
void PlanesToRgb(const float* planes, int w, int h, int x0, int y0, int cw, int ch, uint8_t* dst, ptrdiff_t line);

}  // namespace Tavrin::Engine::Details
