#include "Engine/Details/RgbPlanes.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline uint8_t PlaneValueToByte(float v)
{
    // max(0, NaN) is 0: NaN lands on 0 as the other values under 0 do.
    return static_cast<uint8_t>(std::min(std::max(0.0f, v), 1.0f) * 255.0f);
}

// A run of one plane's values to bytes, as PlaneValueToByte does each. The float compares of
// the plain loop keep the compiler from vector code, and this write is a tenth of a whole
// upscaling's CPU: min(255, v * 255) keeps NaN (and sends infinity to 255), the truncating
// conversion makes NaN the lowest integer, and the two saturating packs clamp to 0..255.
void PlaneRunToBytes(const float* in, int count, uint8_t* out)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(255.0f);
    for (; i + 16 <= count; i += 16) {
        __m128i q[4];
        for (int k = 0; k < 4; ++k)
            q[k] = _mm_cvttps_epi32(_mm_min_ps(scale, _mm_mul_ps(_mm_loadu_ps(in + i + 4 * k), scale)));
        const __m128i low = _mm_packs_epi32(q[0], q[1]);
        const __m128i high = _mm_packs_epi32(q[2], q[3]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i)
        out[i] = PlaneValueToByte(in[i]);
}

}  // namespace

void PlanesToRgb(const float* planes, int w, int h, int x0, int y0, int cw, int ch, uint8_t* dst, ptrdiff_t line)
{
    constexpr int kRun = 256;
    uint8_t bytes[3][kRun];
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    for (int y = 0; y < ch; ++y) {
        const float* r = planes + static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0);
        uint8_t* row = dst + y * line;
        for (int x = 0; x < cw; x += kRun) {
            const int n = std::min(kRun, cw - x);
            for (int c = 0; c < 3; ++c)
                PlaneRunToBytes(r + c * plane + x, n, bytes[c]);
            uint8_t* out = row + 3 * x;
            for (int i = 0; i < n; ++i) {
                out[3 * i] = bytes[0][i];
                out[3 * i + 1] = bytes[1][i];
                out[3 * i + 2] = bytes[2][i];
            }
        }
    }
}

}  // namespace Tavrin::Engine::Details
