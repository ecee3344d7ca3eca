/*
 * Converts between Y'CbCr code values and float RGBA on the CPU, for the plane layouts numbered in
 * the format description. MakeYpCbCrParams turns bit depth, range and matrix name into a parameter
 * block, which the conversions then read. On the way to RGBA each row is unpacked to float Y', Cb,
 * Cr and alpha, and one loop shared by the layouts applies the matrix. On the way back Quantise
 * works out the codes of the whole picture, and its callers only place them in planes. The block
 * must have been made for the direction in which it is used.
 */
#include "Proc/PixelFormats/YpCbCrKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Tavrin::Proc {

using CV::FourCC;

namespace {

// The index counts samples, not bytes. Two-byte samples are little-endian: bytes 0x34 0x12 give
// 0x1234. The format's shift is still in the result.
uint32_t Sample(const uint8_t* row, size_t i, int bytes)
{
    return bytes == 1 ? row[i] : static_cast<uint32_t>(row[2 * i] | (row[2 * i + 1] << 8));
}

// The mirror of Sample, low byte first. The value must already be shifted into place; bits above
// the sample size are cut off.
void Put(uint8_t* row, size_t i, int bytes, uint32_t v)
{
    if (bytes == 1) {
        row[i] = static_cast<uint8_t>(v);
        return;
    }
    row[2 * i] = static_cast<uint8_t>(v & 0xff);
    row[2 * i + 1] = static_cast<uint8_t>(v >> 8);
}

// Three 10-bit samples per little-endian 32-bit word, from bit 0 up.
uint32_t Stream10(const uint8_t* row, size_t i)
{
    // Sample 4, for instance, is in the word at byte 4 and takes its bits 10 to 19.
    const uint8_t* w = row + 4 * (i / 3);
    const uint32_t word = uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
    return (word >> (10 * (i % 3))) & 0x3ff;
}

// Writes whole words, so the row needs 4 bytes for every three samples begun: 4 values take 8
// bytes, with the unused bits of the second word zero.
void PutStream10(uint8_t* row, const uint32_t* values, size_t count)
{
    for (size_t k = 0; k * 3 < count; ++k) {
        uint32_t word = 0;
        for (size_t j = 0; j < 3 && k * 3 + j < count; ++j)
            word |= (values[k * 3 + j] & 0x3ff) << (10 * j);
        for (int b = 0; b < 4; ++b)
            row[4 * k + b] = static_cast<uint8_t>(word >> (8 * b));
    }
}

// Depths above 8 bits take two bytes per sample. The packed 10-bit words of layout 1 go through
// Stream10 and PutStream10 instead.
int BytesOf(const YCbCrConversionParams& f)
{
    return f.bitsPerComponent > 8 ? 2 : 1;
}

// Code values of every pixel's Y' and alpha and of every chroma group's Cb and Cr.
struct Codes {
    // Rows follow each other without padding. Luma, cb and cr already carry the format's shift;
    // alpha does not.
    uint32_t width = 0, height = 0, chromaWidth = 0, chromaHeight = 0;
    std::vector<uint32_t> luma, cb, cr, alpha;
};

// Works in two passes: the first makes the luma and alpha codes and keeps Pb and Pr as floats, the
// second averages these over each group and only then rounds, so chroma is rounded once.
Codes Quantise(const KernelParams& block, const Metal::MetalTexture& source, uint32_t hs, uint32_t vs)
{
    Codes c;
    const uint32_t w = c.width = source.GetWidth(), h = c.height = source.GetHeight();
    // Rounded up, so a width of 5 with hs 2 has 3 groups.
    c.chromaWidth = (w + hs - 1) / hs;
    c.chromaHeight = (h + vs - 1) / vs;
    const auto& m = block.matrix;
    std::vector<float> pb(size_t(w) * h), pr(size_t(w) * h);
    c.luma.resize(size_t(w) * h);
    c.alpha.resize(size_t(w) * h);
    // Channel 0 is Y', 1 Cb, 2 Cr. In 8-bit video range a Y' of 0.5 gives 16 + 219 * 0.5 = 125.5,
    // rounded to 126. The limits are unshifted codes, so clamping comes before the shift, and
    // signed arithmetic lets a negative result reach the lower limit instead of wrapping.
    auto code = [&](int i, float v) {
        const long q = std::lround(block.offsets[i] + block.ranges[i] * v);
        const long lo = block.minimum[i], hi = block.maximum[i];
        return static_cast<uint32_t>(std::min(hi, std::max(lo, q))) << block.shift;
    };
    for (uint32_t y = 0; y < h; ++y) {
        const float* row = source.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const float r = row[4 * x], g = row[4 * x + 1], b = row[4 * x + 2], a = row[4 * x + 3];
            const size_t i = size_t(y) * w + x;
            c.luma[i] = code(0, m[0][0] * r + m[1][0] * g + m[2][0] * b);
            pb[i] = m[0][1] * r + m[1][1] * g + m[2][1] * b;
            pr[i] = m[0][2] * r + m[1][2] * g + m[2][2] * b;
            // Alpha does not pass through the limits in code, so it is clamped here. NaN becomes
            // 0, as lround has no usable result for it.
            const float clamped = std::isnan(a) ? 0.0f : std::min(1.0f, std::max(0.0f, a));
            c.alpha[i] = static_cast<uint32_t>(std::lround(clamped * block.largest));
        }
    }
    c.cb.resize(size_t(c.chromaWidth) * c.chromaHeight);
    c.cr.resize(c.cb.size());
    for (uint32_t cy = 0; cy < c.chromaHeight; ++cy)
        for (uint32_t cx = 0; cx < c.chromaWidth; ++cx) {
            float sb = 0, sr = 0;
            int n = 0;
            // Groups at the right and bottom edges may be cut short, so n counts the pixels really
            // summed. It is at least 1 because each group starts inside the picture: with width 5
            // and hs 2 the last one starts at x = 4.
            for (uint32_t y = cy * vs; y < std::min(h, cy * vs + vs); ++y)
                for (uint32_t x = cx * hs; x < std::min(w, cx * hs + hs); ++x, ++n) {
                    sb += pb[size_t(y) * w + x];
                    sr += pr[size_t(y) * w + x];
                }
            c.cb[size_t(cy) * c.chromaWidth + cx] = code(1, sb / n);
            c.cr[size_t(cy) * c.chromaWidth + cx] = code(2, sr / n);
        }
    return c;
}

}  // namespace

bool IsFullRange(CV::OSType format)
{
    switch (format) {
    case FourCC("420f"): case FourCC("422f"): case FourCC("444f"):
    case FourCC("xf20"): case FourCC("xf22"): case FourCC("xf44"):
        return true;
    // Every format not listed above counts as video range, so a new full-range format has to be
    // added to the list.
    default:
        return false;
    }
}

KernelParams MakeYpCbCrParams(const YCbCrConversionParams& format, bool fullRange, const std::string& matrixName,
                              bool toRGB)
{
    // Zeroing the block clears its padding and leaves flag at 0; a caller that wants clamping sets
    // the flag itself.
    KernelParams p{};
    if (toRGB)
        GetYpPbPrToRGBMatrix(matrixName, p.matrix);
    else
        GetRGBToYpPbPrMatrix(matrixName, p.matrix);
    const uint32_t b = static_cast<uint32_t>(format.bitsPerComponent);
    // For 10 bits top is 1023, half 512 and k 4, the factor that scales the 8-bit limits. The
    // depth must be at least 8, as b - 8 is unsigned.
    const uint32_t top = (1u << b) - 1, half = 1u << (b - 1), k = 1u << (b - 8);
    p.shift = static_cast<uint32_t>(format.shift);
    if (fullRange) {
        // Chroma starts at 1 to stay symmetric about half: at 8 bits the offset is 128 and the
        // range 254, so -0.5 gives 1 and 0.5 gives 255.
        const uint32_t mins[3] = {0, 1, 1};
        for (int i = 0; i < 3; ++i) {
            p.minimum[i] = mins[i];
            p.maximum[i] = top;
        }
        p.offsets[0] = 0;
        p.ranges[0] = float(top);
        for (int i = 1; i < 3; ++i) {
            p.offsets[i] = float(half);
            p.ranges[i] = float(2 * (top - half));
        }
    } else {
        // At 10 bits Y' runs from 64 to 940 and chroma from 64 to 960 around 512, with range 896:
        // 512 + 896 * 0.5 = 960.
        const uint32_t maxs[3] = {235 * k, 240 * k, 240 * k};
        for (int i = 0; i < 3; ++i) {
            p.minimum[i] = 16 * k;
            p.maximum[i] = maxs[i];
        }
        p.offsets[0] = float(16 * k);
        p.ranges[0] = float(219 * k);
        for (int i = 1; i < 3; ++i) {
            p.offsets[i] = float(half);
            p.ranges[i] = float(2 * (240 * k - half));
        }
    }
    // Alpha uses the whole code range even when the colours are video range.
    p.largest = float(top);
    return p;
}

KernelParams MakePlanarParams(const std::string& matrixName)
{
    // Only the depth of 8 and the shift of 0 reach the block; subsampling and layout are not read
    // there.
    return MakeYpCbCrParams({8, 0, 2, 2, 2}, false, matrixName, false);
}

// Converts only the area that source and target have in common. Format and block must describe the
// same format: layout and subsampling come from the one, shift, offsets and ranges from the other.
void YpCbCrToRGBA(const YCbCrConversionParams& format, const KernelParams& block, const CV::PixelBuffer& source,
                  Metal::MetalTexture& target)
{
    const uint32_t w = std::min(source.GetWidth(), target.GetWidth());
    const uint32_t h = std::min(source.GetHeight(), target.GetHeight());
    const int bytes = BytesOf(format);
    const uint32_t hs = static_cast<uint32_t>(format.horizontalSubsampling);
    const uint32_t vs = static_cast<uint32_t>(format.verticalSubsampling);
    const uint32_t shift = block.shift;
    const float alphaScale = 1.0f / float((1u << format.bitsPerComponent) - 1);
    // Alpha starts at 1 and is overwritten only by the layouts that store it, so the others give
    // opaque pixels.
    std::vector<float> Y(w), Cb(w), Cr(w), A(w, 1.0f);
    auto plane = [&](size_t i, uint32_t row) { return source.GetBaseAddress(i) + row * source.GetBytesPerRow(i); };
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* p0 = plane(0, y);
        switch (format.layout) {
        case 0:
        case 3: {
            // Cb and Cr alternate in plane 1, and layout 3 adds alpha in plane 2. With hs 2,
            // pixels 4 and 5 both read samples 4 and 5 as their Cb and Cr.
            const uint8_t* c = plane(1, y / vs);
            const uint8_t* a = format.layout == 3 ? plane(2, y) : nullptr;
            for (uint32_t x = 0; x < w; ++x) {
                Y[x] = float(Sample(p0, x, bytes) >> shift);
                Cb[x] = float(Sample(c, 2 * (x / hs), bytes) >> shift);
                Cr[x] = float(Sample(c, 2 * (x / hs) + 1, bytes) >> shift);
                if (a)
                    A[x] = float(Sample(a, x, bytes)) * alphaScale;
            }
            break;
        }
        // Chroma is halved both ways here whatever the format's subsampling says, and Stream10
        // yields bare codes, so no shift is removed.
        case 1: {
            const uint8_t* c = plane(1, y / 2);
            for (uint32_t x = 0; x < w; ++x) {
                Y[x] = float(Stream10(p0, x));
                Cb[x] = float(Stream10(c, 2 * (x / 2)));
                Cr[x] = float(Stream10(c, 2 * (x / 2) + 1));
            }
            break;
        }
        // Separate Cb and Cr planes, one byte per sample.
        case 2: {
            const uint8_t* cb = plane(1, y / vs);
            const uint8_t* cr = plane(2, y / vs);
            for (uint32_t x = 0; x < w; ++x) {
                Y[x] = float(p0[x] >> shift);
                Cb[x] = float(cb[x / hs] >> shift);
                Cr[x] = float(cr[x / hs] >> shift);
            }
            break;
        }
        case 4:
            for (uint32_t x = 0; x < w; ++x) {
                // Two pixels share four samples in the order Cb, Y', Cr, Y'. Pixel 3 has pair 4,
                // so it reads Cb at 4, Y' at 7 and Cr at 6.
                const size_t pair = 4 * size_t(x / 2);
                Cb[x] = float(Sample(p0, pair, bytes) >> shift);
                Y[x] = float(Sample(p0, pair + 1 + 2 * (x % 2), bytes) >> shift);
                Cr[x] = float(Sample(p0, pair + 2, bytes) >> shift);
            }
            break;
        // Any other layout number is read as one plane of alpha, Y', Cb, Cr per pixel. Alpha is
        // scaled by the full code range without a shift.
        default:
            for (uint32_t x = 0; x < w; ++x) {
                A[x] = float(Sample(p0, 4 * size_t(x), bytes)) * alphaScale;
                Y[x] = float(Sample(p0, 4 * size_t(x) + 1, bytes) >> shift);
                Cb[x] = float(Sample(p0, 4 * size_t(x) + 2, bytes) >> shift);
                Cr[x] = float(Sample(p0, 4 * size_t(x) + 3, bytes) >> shift);
            }
            break;
        }
        // The matrix over the row, in a loop the compiler vectorises.
        const auto& m = block.matrix;
        // Undoes the quantisation: in 8-bit video range a Y' of 235 gives (235 - 16) / 219 = 1 and
        // a Cb of 240 gives (240 - 128) / 224 = 0.5.
        const float oy = block.offsets[0], ob = block.offsets[1], orr = block.offsets[2];
        const float ry = 1 / block.ranges[0], rb = 1 / block.ranges[1], rr = 1 / block.ranges[2];
        const bool clamp = block.flag != 0;
        float* out = target.Row(y);
        for (uint32_t x = 0; x < w; ++x) {
            const float l = (Y[x] - oy) * ry, pb = (Cb[x] - ob) * rb, pr = (Cr[x] - orr) * rr;
            // The first index of m is the input channel, the second the output channel.
            float r = m[0][0] * l + m[1][0] * pb + m[2][0] * pr;
            float g = m[0][1] * l + m[1][1] * pb + m[2][1] * pr;
            float b = m[0][2] * l + m[1][2] * pb + m[2][2] * pr;
            if (clamp) {
                r = std::min(1.0f, std::max(0.0f, r));
                g = std::min(1.0f, std::max(0.0f, g));
                b = std::min(1.0f, std::max(0.0f, b));
            }
            out[4 * x] = r;
            out[4 * x + 1] = g;
            out[4 * x + 2] = b;
            out[4 * x + 3] = A[x];
        }
    }
    target.Store();
}

void RGBAToYpCbCr(const YCbCrConversionParams& format, const KernelParams& block, const Metal::MetalTexture& source,
                  CV::PixelBuffer& target)
{
    const uint32_t hs = static_cast<uint32_t>(format.horizontalSubsampling);
    const uint32_t vs = static_cast<uint32_t>(format.verticalSubsampling);
    const Codes c = Quantise(block, source, hs, vs);
    // A target smaller than the source crops the picture at the right and bottom; nothing is
    // scaled here.
    const uint32_t w = std::min(c.width, target.GetWidth()), h = std::min(c.height, target.GetHeight());
    const int bytes = BytesOf(format);
    auto plane = [&](size_t i, uint32_t row) { return target.GetBaseAddress(i) + row * target.GetBytesPerRow(i); };
    // Codes are stored at the source's width, so the stride is c.width and not the cropped w.
    auto at = [&](const std::vector<uint32_t>& v, uint32_t x, uint32_t y) { return v[size_t(y) * c.width + x]; };
    auto chroma = [&](const std::vector<uint32_t>& v, uint32_t cx, uint32_t cy) {
        return v[size_t(cy) * c.chromaWidth + cx];
    };
    const uint32_t cw = (w + hs - 1) / hs, ch = (h + vs - 1) / vs;
    switch (format.layout) {
    case 0:
    case 3:
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                Put(plane(0, y), x, bytes, at(c.luma, x, y));
                if (format.layout == 3)
                    Put(plane(2, y), x, bytes, at(c.alpha, x, y));
            }
        }
        for (uint32_t cy = 0; cy < ch; ++cy)
            for (uint32_t cx = 0; cx < cw; ++cx) {
                Put(plane(1, cy), 2 * cx, bytes, chroma(c.cb, cx, cy));
                Put(plane(1, cy), 2 * cx + 1, bytes, chroma(c.cr, cx, cy));
            }
        break;
    case 1: {
        // Holds either a luma row or a chroma row. An odd width makes the chroma row the longer
        // one: width 5 gives 3 pairs, 6 samples.
        std::vector<uint32_t> row(std::max(w, 2 * cw));
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x)
                row[x] = at(c.luma, x, y);
            // PutStream10 keeps the low 10 bits of each value, so this layout needs a format shift
            // of 0.
            PutStream10(plane(0, y), row.data(), w);
        }
        for (uint32_t cy = 0; cy < ch; ++cy) {
            for (uint32_t cx = 0; cx < cw; ++cx) {
                row[2 * cx] = chroma(c.cb, cx, cy);
                row[2 * cx + 1] = chroma(c.cr, cx, cy);
            }
            PutStream10(plane(1, cy), row.data(), 2 * size_t(cw));
        }
        break;
    }
    case 2:
        // The cast to a byte keeps the whole code only for 8-bit formats with no shift.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                plane(0, y)[x] = static_cast<uint8_t>(at(c.luma, x, y));
        for (uint32_t cy = 0; cy < ch; ++cy)
            for (uint32_t cx = 0; cx < cw; ++cx) {
                plane(1, cy)[cx] = static_cast<uint8_t>(chroma(c.cb, cx, cy));
                plane(2, cy)[cx] = static_cast<uint8_t>(chroma(c.cr, cx, cy));
            }
        break;
    case 4:
        // The luma row also serves as chroma row, which requires a vertical subsampling of 1.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t cx = 0; cx < cw; ++cx) {
                uint8_t* row = plane(0, y);
                Put(row, 4 * size_t(cx), bytes, chroma(c.cb, cx, y));
                Put(row, 4 * size_t(cx) + 1, bytes, at(c.luma, 2 * cx, y));
                Put(row, 4 * size_t(cx) + 2, bytes, chroma(c.cr, cx, y));
                // With an odd width the last pair has one real pixel, whose luma is repeated: at w
                // = 5 and cx = 2 both Y' samples come from x = 4.
                Put(row, 4 * size_t(cx) + 3, bytes, at(c.luma, std::min(w - 1, 2 * cx + 1), y));
            }
        break;
    default:
        // Chroma is looked up by pixel position, so both subsampling factors must be 1.
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* row = plane(0, y);
                Put(row, 4 * size_t(x), bytes, at(c.alpha, x, y));
                Put(row, 4 * size_t(x) + 1, bytes, at(c.luma, x, y));
                Put(row, 4 * size_t(x) + 2, bytes, chroma(c.cb, x, y));
                Put(row, 4 * size_t(x) + 3, bytes, chroma(c.cr, x, y));
            }
        break;
    }
}

// Planes 0 to 2 must be given and hold the source's size, chroma rounded up: a 5 by 3 picture
// needs 3 by 2 chroma. The block must be an 8-bit one without shift, as from MakePlanarParams.
void RGBAToYpCbCrPlanar(const KernelParams& block, const Metal::MetalTexture& source, uint8_t* const* planes,
                        const int32_t* lineSizes)
{
    const Codes c = Quantise(block, source, 2, 2);
    for (uint32_t y = 0; y < c.height; ++y)
        for (uint32_t x = 0; x < c.width; ++x) {
            // The signed cast keeps the row offset right for negative line sizes, which unsigned
            // arithmetic would wrap.
            planes[0][ptrdiff_t(y) * lineSizes[0] + x] = static_cast<uint8_t>(c.luma[size_t(y) * c.width + x]);
            if (planes[3])
                planes[3][ptrdiff_t(y) * lineSizes[3] + x] = static_cast<uint8_t>(c.alpha[size_t(y) * c.width + x]);
        }
    for (uint32_t cy = 0; cy < c.chromaHeight; ++cy)
        for (uint32_t cx = 0; cx < c.chromaWidth; ++cx) {
            const size_t i = size_t(cy) * c.chromaWidth + cx;
            planes[1][ptrdiff_t(cy) * lineSizes[1] + cx] = static_cast<uint8_t>(c.cb[i]);
            planes[2][ptrdiff_t(cy) * lineSizes[2] + cx] = static_cast<uint8_t>(c.cr[i]);
        }
}

}  // namespace Tavrin::Proc
