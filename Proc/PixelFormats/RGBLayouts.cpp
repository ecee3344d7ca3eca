/*
 * Translates rows of packed RGB buffers to and from float RGBA, driven by a table of component
 * positions. Callers fetch a layout with RgbLayoutOf, check it for null and pass it to the row
 * functions, which trust it to match the buffer and y to be below its height. Integer components
 * are scaled to 0..1, while float components are copied as they are, so values beyond 1 survive a
 * round trip.
 */
#include "Proc/PixelFormats/RGBLayouts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Tavrin::Proc {

using CV::FourCC;

const RgbLayout* RgbLayoutOf(CV::OSType format)
{
    // The four positions say where R, G, B and A sit within a pixel: "BGRA" has 2, 1, 0, 3, so red
    // is its third byte. The table is static, so pointers into it stay valid after the call.
    static const std::unordered_map<CV::OSType, RgbLayout> table = {
        {CV::k24RGB, {1, 3, 0, 1, 2, -1, false}},
        {FourCC("24BG"), {1, 3, 2, 1, 0, -1, false}},
        {CV::k32ARGB, {1, 4, 1, 2, 3, 0, false}},
        {FourCC("BGRA"), {1, 4, 2, 1, 0, 3, false}},
        {FourCC("ABGR"), {1, 4, 3, 2, 1, 0, false}},
        {FourCC("RGBA"), {1, 4, 0, 1, 2, 3, false}},
        {FourCC("b64a"), {2, 4, 1, 2, 3, 0, true}},
        {FourCC("l64r"), {2, 4, 0, 1, 2, 3, false}},
        {FourCC("b48r"), {2, 3, 0, 1, 2, -1, true}},
        {FourCC("RGfA"), {4, 4, 0, 1, 2, 3, false}},
    };
    auto it = table.find(format);
    return it == table.end() ? nullptr : &it->second;
}

void ReadRgbRow(const CV::PixelBuffer& buffer, const RgbLayout& l, uint32_t y, float* rgba)
{
    const uint8_t* row = buffer.GetBaseAddress(0) + y * buffer.GetBytesPerRow(0);
    const int order[4] = {l.r, l.g, l.b, l.a};
    const size_t pixel = size_t(l.channels) * l.bytes;
    for (uint32_t x = 0; x < buffer.GetWidth(); ++x) {
        const uint8_t* p = row + x * pixel;
        for (int c = 0; c < 4; ++c) {
            if (order[c] < 0) {
                rgba[4 * x + c] = 1.0f;
                continue;
            }
            const uint8_t* v = p + order[c] * l.bytes;
            // Assembling 16-bit values byte by byte makes the result independent of the host's
            // byte order: big-endian 0x80 0x00 is 32768, or about 0.5. The float case does use the
            // host's order.
            if (l.bytes == 1)
                rgba[4 * x + c] = v[0] / 255.0f;
            else if (l.bytes == 2)
                rgba[4 * x + c] = (l.bigEndian ? (v[0] << 8 | v[1]) : (v[1] << 8 | v[0])) / 65535.0f;
            else
                std::memcpy(&rgba[4 * x + c], v, sizeof(float));
        }
    }
}

void WriteRgbRow(const float* rgba, const RgbLayout& l, CV::PixelBuffer& buffer, uint32_t y)
{
    uint8_t* row = buffer.GetBaseAddress(0) + y * buffer.GetBytesPerRow(0);
    const int order[4] = {l.r, l.g, l.b, l.a};
    const size_t pixel = size_t(l.channels) * l.bytes;
    for (uint32_t x = 0; x < buffer.GetWidth(); ++x) {
        uint8_t* p = row + x * pixel;
        for (int c = 0; c < 4; ++c) {
            // A format without alpha drops it here; colour is written as it stands, not multiplied
            // by it.
            if (order[c] < 0)
                continue;
            uint8_t* v = p + order[c] * l.bytes;
            const float f = rgba[4 * x + c];
            if (l.bytes == 4) {
                std::memcpy(v, &f, sizeof f);
                continue;
            }
            // NaN has to go first, because rounding it to an integer gives no defined value.
            const float clamped = std::isnan(f) ? 0.0f : std::min(1.0f, std::max(0.0f, f));
            if (l.bytes == 1) {
                v[0] = static_cast<uint8_t>(std::lround(clamped * 255.0f));
                continue;
            }
            const auto w = static_cast<uint16_t>(std::lround(clamped * 65535.0f));
            // 0.5 scales to 32767.5 and rounds to 32768, stored as 0x80 0x00 in big-endian formats
            // and 0x00 0x80 in the others.
            v[l.bigEndian ? 0 : 1] = static_cast<uint8_t>(w >> 8);
            v[l.bigEndian ? 1 : 0] = static_cast<uint8_t>(w & 0xff);
        }
    }
}

}  // namespace Tavrin::Proc
