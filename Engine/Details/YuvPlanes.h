#pragma once
// Planar Y'CbCr 4:4:4 pictures to the float R'G'B' planes a super-resolution model reads, and
// its output planes back, without clamping on the way in: values outside the nominal range
// (the footroom and headroom of limited-range video, which phones fill) become values under 0
// or over 1, and come back to the code values they were.
#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
}

namespace Tavrin::Engine::Details {

// Whether the model step takes frames of this format as Y'CbCr (8 to 16 bits, 4:4:4, planar).
bool IsModelYuvFormat(int format);

// The conversion of one frame's format, matrix (unspecified: BT.601, as libswscale takes it)
// and range.
class YuvPlanes {
public:
    explicit YuvPlanes(const AVFrame& frame);

    // The part (x, y, w, h) of the frame into `planes` (3 * w * h floats).
    void ToPlanes(const AVFrame& frame, int x, int y, int w, int h, float* planes) const;
    // The part (x0, y0, cw, ch) of planes of `w` x `h`, each value plus `shift`, into `dst` at
    // (dx, dy), rounded to code values and limited only to what the format stores; NaN becomes black.
    void FromPlanes(const float* planes, int w, int h, int x0, int y0, int cw, int ch, AVFrame& dst, int dx, int dy,
                    float shift = 0) const;

private:
    bool m_wide = false;  // two bytes a value
    int m_max = 255;
    float m_yOffset = 16, m_yRange = 219, m_cOffset = 128, m_cRange = 224;
    float m_kr = 0.299f, m_kb = 0.114f;
};

}  // namespace Tavrin::Engine::Details
