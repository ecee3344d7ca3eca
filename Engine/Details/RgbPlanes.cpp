/*
 * Converts packed 8-bit RGB rows into three float planes and back. Both directions step through
 * the packed rows by a byte stride and reach the green and blue planes by adding w * h floats to
 * the red pointer, so w and h must be those of the whole planes, even when only a part is taken
 * out.
 */
#include "Engine/Details/RgbPlanes.h"

#include <algorithm>

namespace Tavrin::Engine::Details {

void RgbToPlanes(const uint8_t* src, ptrdiff_t line, int w, int h, float* planes)
{
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src + y * line;
        float* r = planes + static_cast<size_t>(y) * static_cast<size_t>(w);
        float* g = r + plane;
        float* b = g + plane;
        for (int x = 0; x < w; ++x) {
            r[x] = row[3 * x] / 255.0f;
            g[x] = row[3 * x + 1] / 255.0f;
            b[x] = row[3 * x + 2] / 255.0f;
        }
    }
}

namespace {

// The clamp comes before the cast, because converting a float the byte cannot hold is undefined.
// The cast cuts: 0.5 gives 127.5 and so 127.
inline uint8_t PlaneValueToByte(float v)
{
    // max(0, NaN) is 0: NaN lands on 0 as the other values under 0 do.
    return static_cast<uint8_t>(std::min(std::max(0.0f, v), 1.0f) * 255.0f);
}

}  // namespace

void PlanesToRgb(const float* planes, int w, int h, int x0, int y0, int cw, int ch, uint8_t* dst, ptrdiff_t line)
{
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int y = 0; y < ch; ++y) {
        // x0 and y0 move the reading only; dst starts at the part's own first pixel.
        const float* r = planes + static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0);
        const float* g = r + plane;
        const float* b = g + plane;
        uint8_t* row = dst + y * line;
        for (int x = 0; x < cw; ++x) {
            row[3 * x] = PlaneValueToByte(r[x]);
            row[3 * x + 1] = PlaneValueToByte(g[x]);
            row[3 * x + 2] = PlaneValueToByte(b[x]);
        }
    }
}

}  // namespace Tavrin::Engine::Details
