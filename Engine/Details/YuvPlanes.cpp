/*
 * Converts 4:4:4 YUV frames to float RGB planes and back without passing through 8-bit RGB. The
 * constructor derives the offsets, ranges and luma weights from one frame, and both conversions
 * use them, so the frames read and written later must share its depth, range and matrix. Samples
 * are normalised to luma around 0..1 and colour differences around -0.5..0.5 before the matrix is
 * applied.
 */
#include "Engine/Details/YuvPlanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/csp.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine::Details {

// These formats have one chroma sample for each luma sample, which the conversions need, as they
// use the same x and y in all three planes.
bool IsModelYuvFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUV444P10LE:
    case AV_PIX_FMT_YUV444P12LE:
    case AV_PIX_FMT_YUV444P16LE:
        return true;
    default:
        return false;
    }
}

YuvPlanes::YuvPlanes(const AVFrame& frame)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    const int depth = d ? d->comp[0].depth : 8;
    m_wide = depth > 8;
    m_max = (1 << depth) - 1;
    // Limited-range levels are defined for 8 bits and scaled up from there: at 10 bits unit is 4,
    // so luma starts at 64 and spans 876, and chroma is centred on 512 and spans 896.
    const float unit = static_cast<float>(1 << (depth - 8));
    // YUVJ444P means full range by itself, whatever color_range says.
    if (frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ444P) {
        m_yOffset = 0;
        m_yRange = m_cRange = static_cast<float>(m_max);
        m_cOffset = static_cast<float>(1 << (depth - 1));
    } else {
        m_yOffset = 16 * unit;
        m_yRange = 219 * unit;
        m_cOffset = 128 * unit;
        m_cRange = 224 * unit;
    }
    // Unspecified, and the matrices that are no luma weighting (RGB, YCgCo): BT.601.
    const AVLumaCoefficients* luma = av_csp_luma_coeffs_from_avcsp(frame.colorspace);
    if (luma && frame.colorspace != AVCOL_SPC_RGB && frame.colorspace != AVCOL_SPC_YCGCO) {
        m_kr = static_cast<float>(av_q2d(luma->cr));
        m_kb = static_cast<float>(av_q2d(luma->cb));
    }
}

namespace {

inline float At(const AVFrame& f, int plane, int x, int y, bool wide)
{
    const uint8_t* row = f.data[plane] + static_cast<ptrdiff_t>(y) * f.linesize[plane];
    if (!wide)
        return row[x];
    uint16_t v;
    // Copied by memcpy because row is a byte pointer, and reading it through a uint16_t pointer
    // would break the aliasing rules.
    std::memcpy(&v, row + 2 * static_cast<ptrdiff_t>(x), 2);
    return v;
}

inline void Put(AVFrame& f, int plane, int x, int y, bool wide, float v, int max)
{
    // NaN is tested first, since clamp lets it through and lrint has no defined result for it.
    // Other values are rounded to the nearest code, not cut.
    const int code = !std::isnan(v) ? static_cast<int>(std::lrint(std::clamp(v, 0.0f, static_cast<float>(max)))) : 0;
    uint8_t* row = f.data[plane] + static_cast<ptrdiff_t>(y) * f.linesize[plane];
    if (!wide) {
        row[x] = static_cast<uint8_t>(code);
        return;
    }
    const uint16_t w = static_cast<uint16_t>(code);
    std::memcpy(row + 2 * static_cast<ptrdiff_t>(x), &w, 2);
}

}  // namespace

// The planes hold just the w x h part, so they are indexed from 0 while the frame is read from
// (x0, y0). Results are not clamped and can lie outside 0..1.
void YuvPlanes::ToPlanes(const AVFrame& frame, int x0, int y0, int w, int h, float* planes) const
{
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    const float kg = 1 - m_kr - m_kb;
    for (int y = 0; y < h; ++y) {
        float* r = planes + static_cast<size_t>(y) * static_cast<size_t>(w);
        float* g = r + plane;
        float* b = g + plane;
        for (int x = 0; x < w; ++x) {
            const float luma = (At(frame, 0, x0 + x, y0 + y, m_wide) - m_yOffset) / m_yRange;
            const float pb = (At(frame, 1, x0 + x, y0 + y, m_wide) - m_cOffset) / m_cRange;
            const float pr = (At(frame, 2, x0 + x, y0 + y, m_wide) - m_cOffset) / m_cRange;
            r[x] = luma + 2 * (1 - m_kr) * pr;
            b[x] = luma + 2 * (1 - m_kb) * pb;
            // Luma is the weighted sum of the three colours, so green follows once red and blue
            // are known. For grey, pb and pr are 0 and all three equal luma.
            g[x] = (luma - m_kr * r[x] - m_kb * b[x]) / kg;
        }
    }
}

// Takes the part at (x0, y0) of planes of w x h and writes it at (dx, dy) of dst, which must
// already have writable buffers.
void YuvPlanes::FromPlanes(const float* planes, int w, int h, int x0, int y0, int cw, int ch, AVFrame& dst, int dx, int dy,
                           float shift) const
{
    const size_t plane = static_cast<size_t>(w) * static_cast<size_t>(h);
    const float kg = 1 - m_kr - m_kb;
    for (int y = 0; y < ch; ++y) {
        const float* r = planes + static_cast<size_t>(y0 + y) * static_cast<size_t>(w) + static_cast<size_t>(x0);
        const float* g = r + plane;
        const float* b = g + plane;
        for (int x = 0; x < cw; ++x) {
            // The three weights add up to 1, so an equal shift moves luma by that amount and
            // leaves pb and pr as they were.
            const float red = r[x] + shift, green = g[x] + shift, blue = b[x] + shift;
            const float luma = m_kr * red + kg * green + m_kb * blue;
            const float pb = (blue - luma) / (2 * (1 - m_kb));
            const float pr = (red - luma) / (2 * (1 - m_kr));
            // Only Put limits the value, to the codes the depth can hold. Limited range thus keeps
            // its headroom: at 8 bits a luma of 1.05 becomes 16 + 219 * 1.05 = 245.95, stored as
            // 246.
            Put(dst, 0, dx + x, dy + y, m_wide, m_yOffset + m_yRange * luma, m_max);
            Put(dst, 1, dx + x, dy + y, m_wide, m_cOffset + m_cRange * pb, m_max);
            Put(dst, 2, dx + x, dy + y, m_wide, m_cOffset + m_cRange * pr, m_max);
        }
    }
}

}  // namespace Tavrin::Engine::Details
