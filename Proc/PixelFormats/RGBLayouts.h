#pragma once
// Byte layouts of the RGB-family buffer formats, and rows of them read into and written from
// normalised RGBA floats (written values clamped and rounded for integer components).
#include "Proc/PixelFormats/PixelBuffer.h"

namespace Tavrin::Proc {

struct RgbLayout {
    int bytes;     // per component: 1, 2 or 4 (float)
    int channels;  // 3 or 4
    int r, g, b, a;  // component index of each (a < 0: none)
    bool bigEndian;
};

// Nothing for a format outside the RGB family.
const RgbLayout* RgbLayoutOf(CV::OSType format);

// Row y of the buffer as R G B A floats (alpha 1 when the format has none).
void ReadRgbRow(const CV::PixelBuffer& buffer, const RgbLayout& layout, uint32_t y, float* rgba);
void WriteRgbRow(const float* rgba, const RgbLayout& layout, CV::PixelBuffer& buffer, uint32_t y);

}  // namespace Tavrin::Proc
