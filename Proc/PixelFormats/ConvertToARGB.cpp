#include "Proc/PixelFormats/ConvertToARGB.h"

#include "Core/Exception.h"
#include "Proc/PixelFormats/YpCbCrParams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace Tavrin::Proc {

using CV::FourCC;

std::mutex ConvertToARGB::m_formatLock;
std::unordered_set<CV::OSType> ConvertToARGB::m_unsupportedFormats;

namespace {

struct Rgba {
    float r, g, b, a;  // 0..1
};

// Byte layout of an RGB-family format: component size, order and endianness.
struct RgbLayout {
    int bytes;           // per component: 1, 2 or 4 (float)
    int channels;        // 3 or 4
    int r, g, b, a;      // component index of each (a < 0: none)
    bool bigEndian;
};

const std::unordered_map<CV::OSType, RgbLayout>& RgbFormats()
{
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
    return table;
}

float ReadComponent(const uint8_t* p, const RgbLayout& l, int index)
{
    const uint8_t* c = p + index * l.bytes;
    if (l.bytes == 1)
        return c[0] / 255.0f;
    if (l.bytes == 2)
        return (l.bigEndian ? (c[0] << 8 | c[1]) : (c[1] << 8 | c[0])) / 65535.0f;
    float v;
    std::memcpy(&v, c, sizeof v);
    return v;
}

void WriteComponent(uint8_t* p, const RgbLayout& l, int index, float v)
{
    uint8_t* c = p + index * l.bytes;
    if (l.bytes == 4) {
        std::memcpy(c, &v, sizeof v);
        return;
    }
    const float clamped = std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v));
    if (l.bytes == 1) {
        c[0] = static_cast<uint8_t>(std::lround(clamped * 255.0f));
        return;
    }
    const auto w = static_cast<uint16_t>(std::lround(clamped * 65535.0f));
    c[l.bigEndian ? 0 : 1] = static_cast<uint8_t>(w >> 8);
    c[l.bigEndian ? 1 : 0] = static_cast<uint8_t>(w & 0xff);
}

using PixelReader = std::function<Rgba(uint32_t x, uint32_t y)>;

// A reader for the source, or none when its format cannot be read.
PixelReader ReaderOf(const CV::PixelBuffer& src)
{
    const CV::OSType f = src.GetPixelFormat();
    auto rgb = RgbFormats().find(f);
    if (rgb != RgbFormats().end()) {
        const RgbLayout l = rgb->second;
        return [src, l](uint32_t x, uint32_t y) {
            const uint8_t* p = src.GetBaseAddress(0) + y * src.GetBytesPerRow(0) +
                               static_cast<size_t>(x) * l.channels * l.bytes;
            return Rgba{ReadComponent(p, l, l.r), ReadComponent(p, l, l.g), ReadComponent(p, l, l.b),
                        l.a < 0 ? 1.0f : ReadComponent(p, l, l.a)};
        };
    }
    const bool tri = f == FourCC("y420");
    const bool full = f == FourCC("420f");
    if (!tri && !full && f != FourCC("420v"))
        return {};
    YpCbCrToARGBMatrix m;
    GetYpPbPrToRGBMatrix(src.GetYCbCrMatrix(), m);
    return [src, m, tri, full](uint32_t x, uint32_t y) {
        const float yv = src.GetBaseAddress(0)[y * src.GetBytesPerRow(0) + x];
        float cb, cr;
        if (tri) {
            cb = src.GetBaseAddress(1)[(y / 2) * src.GetBytesPerRow(1) + x / 2];
            cr = src.GetBaseAddress(2)[(y / 2) * src.GetBytesPerRow(2) + x / 2];
        } else {
            const uint8_t* c = src.GetBaseAddress(1) + (y / 2) * src.GetBytesPerRow(1) + 2 * (x / 2);
            cb = c[0];
            cr = c[1];
        }
        const float Y = full ? yv / 255.0f : (yv - 16) / 219.0f;
        const float Pb = full ? (cb - 128) / 254.0f : (cb - 128) / 224.0f;
        const float Pr = full ? (cr - 128) / 254.0f : (cr - 128) / 224.0f;
        return Rgba{Y + m.Cr_R * Pr, Y + m.Cb_G * Pb + m.Cr_G * Pr, Y + m.Cb_B * Pb, 1.0f};
    };
}

}  // namespace

ConvertToARGB::ConvertToARGB() = default;
ConvertToARGB::~ConvertToARGB() = default;

CV::PixelBuffer ConvertToARGB::Convert(const CV::PixelBuffer& source, CV::OSType targetFormat)
{
    {
        std::lock_guard<std::mutex> lock(m_formatLock);
        if (m_unsupportedFormats.count(source.GetPixelFormat()))
            return {};
    }
    const PixelReader read = source ? ReaderOf(source) : PixelReader();
    if (!read) {
        std::lock_guard<std::mutex> lock(m_formatLock);
        m_unsupportedFormats.insert(source.GetPixelFormat());
        return {};
    }
    auto target = RgbFormats().find(targetFormat);
    if (target == RgbFormats().end())
        TAVRIN_THROW(Tavrin::Exception, "Unsupported Core Video pixel buffer pool");
    const RgbLayout l = target->second;

    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t w = source.GetWidth(), h = source.GetHeight();
    if (m_pool.IsEmpty() || m_pool.GetWidth() != w || m_pool.GetHeight() != h || m_pool.GetPixelFormat() != targetFormat)
        m_pool = CV::PixelBufferPool(w, h, targetFormat);
    CV::PixelBuffer out = m_pool.MakeBuffer();
    if (!out)
        return {};
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = out.GetBaseAddress(0) + y * out.GetBytesPerRow(0);
        for (uint32_t x = 0; x < w; ++x) {
            const Rgba px = read(x, y);
            uint8_t* p = row + static_cast<size_t>(x) * l.channels * l.bytes;
            WriteComponent(p, l, l.r, px.r);
            WriteComponent(p, l, l.g, px.g);
            WriteComponent(p, l, l.b, px.b);
            if (l.a >= 0)
                WriteComponent(p, l, l.a, px.a);
        }
    }
    CV::PropagateAttachments(source, out);
    return out;
}

}  // namespace Tavrin::Proc
