/*
 * Converts pixel buffers of many layouts to planar 8-bit 4:2:0 frames. Convert picks a path by
 * pixel format and plane count: packed RGB goes through the colour matrix, bi-planar and packed
 * 4:2:2 sources are reduced in depth and chroma resolution, and y420 planes are copied as they
 * are. Premultiplied RGB is first divided by its alpha into a buffer from a pool, which is the one
 * piece of state that changes between calls and is guarded by m_lock. Unsupported formats and
 * failed allocations give an empty pointer.
 */
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"

#include "Proc/DataVideoFF.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Tavrin::Proc {

using CV::FourCC;

namespace {

// The bounds must lie within 0..255, since the result is narrowed to a byte.
uint8_t Clamp(long v, long lo, long hi)
{
    return static_cast<uint8_t>(std::min(hi, std::max(lo, v)));
}

// Halves away from zero.
long Round(float v)
{
    // Uses the largest float below 0.5, not 0.5 itself: adding 0.5 to 0.49999997 would round up to
    // 1.0 and yield 1 instead of 0. An exact 2.5 still reaches 3, because the float sum rounds up.
    return static_cast<long>(v + std::copysign(0.49999997f, v));
}

// The first four entries of a frame's plane table. The pointers are borrowed, so the frame must be
// held while they are used.
struct Planes {
    uint8_t* data[4];
    int32_t line[4];
};

Planes PlanesOf(const IDataVideo::SP& frame)
{
    Planes p{};
    for (int i = 0; i < 4; ++i) {
        p.data[i] = frame->GetPlanes()[i];
        p.line[i] = frame->GetLineSizes()[i];
    }
    return p;
}

void SetColour(const IDataVideo::SP& frame, const CV::PixelBuffer& source)
{
    // The cast is valid because the frames passed here come from DataVideoFF::Create. Attachments
    // that are missing or unknown are recorded as 2, unspecified.
    AVFrame* f = static_cast<DataVideoFF*>(frame.get())->GetAVFrame();
    f->color_primaries = static_cast<AVColorPrimaries>(ColorPrimariesCodePoint(source.GetAttachment(CV::kColorPrimariesKey)));
    f->color_trc = static_cast<AVColorTransferCharacteristic>(
        TransferFunctionCodePoint(source.GetAttachment(CV::kTransferFunctionKey)));
    f->colorspace = static_cast<AVColorSpace>(YCbCrMatrixCodePoint(source.GetAttachment(CV::kYCbCrMatrixKey)));
}

// Makes a frame of the source's size and carries its colour attachments over. third and fourth
// pass unchanged into FrameInfo; the pixels still have to be written.
IDataVideo::SP NewFrame(const CV::PixelBuffer& source, int32_t format, uint32_t third, uint32_t fourth)
{
    IDataVideo::SP frame =
        DataVideoFF::Create(format, Conf::FrameInfo{source.GetWidth(), source.GetHeight(), third, fourth});
    if (frame)
        SetColour(frame, source);
    return frame;
}

// A packed RGB pixel as floats in 0..1 (times `scale`), by format.
struct PackedReader {
    int kind;  // 0: 8-bit, 1: 16-bit little-endian, 2: float
    // Positions of the channels within a pixel, counted in samples of the given kind: bytes,
    // 16-bit words or floats.
    int r, g, b, a;
    int bytesPerPixel;
    // Brings the raw channel values that Read returns to 0..1. Alpha does not need it, as Read
    // already gives it as a byte.
    float scale;

    void Read(const uint8_t* row, uint32_t x, float& R, float& G, float& B, uint8_t& A) const
    {
        const uint8_t* p = row + static_cast<size_t>(x) * bytesPerPixel;
        if (kind == 0) {
            R = p[r], G = p[g], B = p[b];
            A = p[a];
        } else if (kind == 1) {
            auto w = [&](int i) { return static_cast<uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)); };
            R = w(r), G = w(g), B = w(b);
            // 65535 / 257 is exactly 255, so full opacity survives; 32768 gives 127.
            A = static_cast<uint8_t>(w(a) / 257);
        } else {
            float v[4];
            // Copying avoids reading floats through a byte pointer that may not be aligned for
            // them.
            std::memcpy(v, p, sizeof v);
            R = v[r], G = v[g], B = v[b];
            // Values outside 0..1 would wrap in a byte.
            A = Clamp(Round(std::isnan(v[a]) ? 0.0f : std::min(1.0f, std::max(0.0f, v[a])) * 255.0f), 0, 255);
        }
    }
};

// The four indices are r, g, b, a. BGRA, for instance, has red at byte 2, green at 1, blue at 0
// and alpha at 3.
bool PackedReaderOf(CV::OSType f, PackedReader& out)
{
    switch (f) {
    case CV::k32ARGB: out = {0, 1, 2, 3, 0, 4, 1.0f / 255}; return true;
    case FourCC("ABGR"): out = {0, 3, 2, 1, 0, 4, 1.0f / 255}; return true;
    case FourCC("BGRA"): out = {0, 2, 1, 0, 3, 4, 1.0f / 255}; return true;
    case FourCC("RGBA"): out = {0, 0, 1, 2, 3, 4, 1.0f / 255}; return true;
    case FourCC("l64r"): out = {1, 0, 1, 2, 3, 8, 1.0f / 65535}; return true;
    case FourCC("RGfA"): out = {2, 0, 1, 2, 3, 16, 1.0f}; return true;
    default: return false;
    }
}

// Walks the picture in 2x2 blocks, writing luma (and alpha) for each pixel and one Cb and Cr for
// the block. The colour must not be premultiplied when an alpha plane is written, which Convert
// sees to beforehand.
IDataVideo::SP ConvertPacked(const CV::PixelBuffer& src, const ARGBToYpCbCrMatrix& m, bool withAlpha,
                             uint32_t third, uint32_t fourth)
{
    PackedReader reader;
    if (!PackedReaderOf(src.GetPixelFormat(), reader))
        return {};
    IDataVideo::SP frame = NewFrame(src, withAlpha ? s_pixFmtFFWithAlpha : s_pixFmtFF, third, fourth);
    if (!frame)
        return {};
    const Planes p = PlanesOf(frame);
    const uint32_t w = src.GetWidth(), h = src.GetHeight();
    const uint8_t* base = src.GetBaseAddress(0);
    const size_t bpr = src.GetBytesPerRow(0);
    const float s = reader.scale;
    // Rounding up keeps the last odd row and column. A 5x3 picture has 3x2 chroma samples, and its
    // last block holds the single pixel (4, 2). A block holds at least one pixel, so count is not
    // 0 at the divisions below.
    for (uint32_t cy = 0; cy < (h + 1) / 2; ++cy) {
        for (uint32_t cx = 0; cx < (w + 1) / 2; ++cx) {
            float cb = 0, cr = 0;
            int count = 0;
            for (uint32_t y = 2 * cy; y < std::min(h, 2 * cy + 2); ++y) {
                const uint8_t* row = base + y * bpr;
                for (uint32_t x = 2 * cx; x < std::min(w, 2 * cx + 2); ++x) {
                    float R, G, B;
                    uint8_t A;
                    reader.Read(row, x, R, G, B, A);
                    // Video range luma: 16 for black, and 16 + 219 = 235 for white when the luma
                    // weights add up to 1. The clamp also catches float sources outside 0..1.
                    p.data[0][y * p.line[0] + x] =
                        Clamp(Round(16 + 219 * s * (m.R_Yp * R + m.G_Yp * G + m.B_Yp * B)), 16, 235);
                    // Alpha keeps the full range 0..255, unlike luma.
                    if (withAlpha)
                        p.data[3][y * p.line[3] + x] = A;
                    // Chroma is summed unrounded and rounded once per block. One coefficient
                    // serves both as the weight of blue in Cb and of red in Cr.
                    cb += m.R_Cb * R + m.G_Cb * G + m.B_Cb_R_Cr * B;
                    cr += m.B_Cb_R_Cr * R + m.G_Cr * G + m.B_Cr * B;
                    ++count;
                }
            }
            // 224 times the block's mean; edge blocks average the pixels they have.
            p.data[1][cy * p.line[1] + cx] = Clamp(Round(128 + 224 * s * cb / count), 16, 240);
            p.data[2][cy * p.line[2] + cx] = Clamp(Round(128 + 224 * s * cr / count), 16, 240);
        }
    }
    return frame;
}

// Bi-planar Y'CbCr: how luma and chroma samples become 8-bit video range.
struct BiPlanar {
    int bytes;       // 1 or 2 per sample
    int xSub, ySub;  // chroma subsampling of the source
    bool full;       // full range: scaled to video range
    bool tenBit;     // 10 bits in the high bits of 16-bit words (scaled as 10-bit values)
};

// Video-range formats, including the 16-bit ones, are not rescaled, only cut to their top 8 bits.
// The xf formats keep 10 bits until after scaling, so that the range change works on the finer
// values.
bool BiPlanarOf(CV::OSType f, BiPlanar& out)
{
    switch (f) {
    case FourCC("420v"): out = {1, 2, 2, false, false}; return true;
    case FourCC("420f"): out = {1, 2, 2, true, false}; return true;
    case FourCC("422v"): out = {1, 2, 1, false, false}; return true;
    case FourCC("422f"): out = {1, 2, 1, true, false}; return true;
    case FourCC("444v"): out = {1, 1, 1, false, false}; return true;
    case FourCC("444f"): out = {1, 1, 1, true, false}; return true;
    case FourCC("x420"): out = {2, 2, 2, false, false}; return true;
    case FourCC("x422"): case FourCC("sv22"): out = {2, 2, 1, false, false}; return true;
    case FourCC("x444"): case FourCC("sv44"): out = {2, 1, 1, false, false}; return true;
    case FourCC("xf20"): out = {2, 2, 2, true, true}; return true;
    case FourCC("xf22"): out = {2, 2, 1, true, true}; return true;
    case FourCC("xf44"): out = {2, 1, 1, true, true}; return true;
    default: return false;
    }
}

// Luma is converted sample by sample; chroma is averaged down to 4:2:0 from whatever subsampling
// the source has, and only then scaled.
IDataVideo::SP ConvertBiPlanar(const CV::PixelBuffer& src, uint32_t third, uint32_t fourth)
{
    BiPlanar f;
    if (!BiPlanarOf(src.GetPixelFormat(), f))
        return {};
    IDataVideo::SP frame = NewFrame(src, s_pixFmtFF, third, fourth);
    if (!frame)
        return {};
    const Planes p = PlanesOf(frame);
    const uint32_t w = src.GetWidth(), h = src.GetHeight();
    const uint8_t* luma = src.GetBaseAddress(0);
    const uint8_t* chroma = src.GetBaseAddress(1);
    const size_t lumaRow = src.GetBytesPerRow(0), chromaRow = src.GetBytesPerRow(1);
    const uint32_t cw = src.GetWidthOfPlane(1), ch = src.GetHeightOfPlane(1);

    // Fetches sample i of a row, joining two bytes low byte first for the 16-bit formats.
    auto sample = [&](const uint8_t* row, size_t i) -> unsigned {
        return f.bytes == 1 ? row[i] : static_cast<unsigned>(row[2 * i] | (row[2 * i + 1] << 8));
    };
    // A sample of the source to an 8-bit (or, for the 10-bit full-range formats, 10-bit) value.
    const int shift = f.bytes == 1 ? 0 : f.tenBit ? 6 : 8;
    auto scaleLuma = [&](unsigned v) -> uint8_t {
        if (!f.full)
            return static_cast<uint8_t>(v);
        // Maps 0 to 16 and the maximum to 235 in both depths. With 8 bits, 128 gives 128 * 219 /
        // 255 + 16 = 125, as the division truncates.
        return f.tenBit ? static_cast<uint8_t>(v * 219 / 1023 + 16) : static_cast<uint8_t>(v * 219 / 255 + 16);
    };
    auto scaleChroma = [&](unsigned v) -> uint8_t {
        if (!f.full)
            return static_cast<uint8_t>(v);
        // Must be signed, since values below the centre are negative. In 8 bits, 255 gives 112 +
        // 128 = 240; 0 gives -14336 / 127, truncated to -112, and so 16.
        const int c = f.tenBit ? (static_cast<int>(v) - 512) * 112 / 511 : (static_cast<int>(v) - 128) * 112 / 127;
        return static_cast<uint8_t>(c + 128);
    };

    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = luma + y * lumaRow;
        uint8_t* out = p.data[0] + y * p.line[0];
        for (uint32_t x = 0; x < w; ++x)
            out[x] = scaleLuma(sample(row, x) >> shift);
    }
    // Every output chroma sample averages the source samples it covers (fewer at odd edges).
    const uint32_t ox = 2 / f.xSub, oy = 2 / f.ySub;
    for (uint32_t cy = 0; cy < (h + 1) / 2; ++cy) {
        for (uint32_t cx = 0; cx < (w + 1) / 2; ++cx) {
            unsigned cb = 0, cr = 0, n = 0;
            // The limits keep the block inside the chroma plane. With a 5-sample-wide 4:4:4 plane,
            // output column 2 covers source column 4 alone.
            for (uint32_t sy = cy * oy; sy < std::min(ch, cy * oy + oy); ++sy) {
                const uint8_t* row = chroma + sy * chromaRow;
                for (uint32_t sx = cx * ox; sx < std::min(cw, cx * ox + ox); ++sx) {
                    // Cb and Cr alternate in the plane, so pair sx starts at sample 2 * sx.
                    cb += sample(row, 2 * sx) >> shift;
                    cr += sample(row, 2 * sx + 1) >> shift;
                    ++n;
                }
            }
            // The check on n prevents a division by zero where the source plane has no sample. The
            // mean truncates: 100 and 101 give 100.
            p.data[1][cy * p.line[1] + cx] = scaleChroma(n ? cb / n : 0);
            p.data[2][cy * p.line[2] + cx] = scaleChroma(n ? cr / n : 0);
        }
    }
    return frame;
}

// 10-bit samples three to a 32-bit word (bits 0-9, 10-19, 20-29): the top 8 bits of each,
// luma as it stands, chroma as the stream Cb0 Cr0 Cb1 Cr1 ... at 4:2:0 already.
IDataVideo::SP ConvertP420(const CV::PixelBuffer& src, uint32_t third, uint32_t fourth)
{
    IDataVideo::SP frame = NewFrame(src, s_pixFmtFF, third, fourth);
    if (!frame)
        return {};
    const Planes p = PlanesOf(frame);
    // Sample i sits in word i / 3 at bit 10 * (i % 3), and the extra shift by 2 drops its two
    // lowest bits. Sample 4 is in the second word, shifted by 12, which leaves its bits 12 to 19
    // in the byte. A 10-bit 940 becomes 235.
    auto top8 = [](const uint8_t* row, size_t i) {
        const uint8_t* w = row + 4 * (i / 3);
        const uint32_t word = uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
        return static_cast<uint8_t>(word >> (10 * (i % 3) + 2));
    };
    // The loops run over the source's plane sizes, so these must not exceed the planes of the new
    // frame.
    for (uint32_t y = 0; y < src.GetHeightOfPlane(0); ++y) {
        const uint8_t* row = src.GetBaseAddress(0) + y * src.GetBytesPerRow(0);
        for (uint32_t x = 0; x < src.GetWidthOfPlane(0); ++x)
            p.data[0][y * p.line[0] + x] = top8(row, x);
    }
    for (uint32_t y = 0; y < src.GetHeightOfPlane(1); ++y) {
        const uint8_t* row = src.GetBaseAddress(1) + y * src.GetBytesPerRow(1);
        for (uint32_t x = 0; x < src.GetWidthOfPlane(1); ++x) {
            // The Cb and Cr of one position can lie in different words: for x = 1 they are samples
            // 2 and 3, the last of one word and the first of the next.
            p.data[1][y * p.line[1] + x] = top8(row, 2 * size_t(x));
            p.data[2][y * p.line[2] + x] = top8(row, 2 * size_t(x) + 1);
        }
    }
    return frame;
}

// Packed 4:2:2: Cb Y'0 Cr Y'1 (8-bit bytes or 16-bit words).
IDataVideo::SP Convert422(const CV::PixelBuffer& src, int bytes, uint32_t third, uint32_t fourth)
{
    IDataVideo::SP frame = NewFrame(src, s_pixFmtFF, third, fourth);
    if (!frame)
        return {};
    const Planes p = PlanesOf(frame);
    const uint32_t w = src.GetWidth(), h = src.GetHeight();
    const uint8_t* base = src.GetBaseAddress(0);
    const size_t bpr = src.GetBytesPerRow(0);
    // Here i counts samples from the start of the row, not pixels; two pixels take four samples.
    auto at = [&](uint32_t y, size_t i) -> unsigned {
        const uint8_t* row = base + y * bpr;
        return bytes == 1 ? row[i] : static_cast<unsigned>(row[2 * i] | (row[2 * i + 1] << 8));
    };
    const int shift = bytes == 1 ? 0 : 8;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            p.data[0][y * p.line[0] + x] = static_cast<uint8_t>(at(y, 4 * (x / 2) + 1 + 2 * (x % 2)) >> shift);
    for (uint32_t cy = 0; cy < (h + 1) / 2; ++cy) {
        // Chroma is already halved across, so only two rows are averaged. With an odd height, y1
        // stops at the last row, which is then averaged with itself.
        const uint32_t y0 = 2 * cy, y1 = std::min(h - 1, 2 * cy + 1);
        for (uint32_t cx = 0; cx < (w + 1) / 2; ++cx) {
            // The extra shift by one halves the sum. Adding before dropping the low byte keeps the
            // carry of 16-bit samples, and the sum of two still fits in an unsigned.
            p.data[1][cy * p.line[1] + cx] = static_cast<uint8_t>((at(y0, 4 * cx) + at(y1, 4 * cx)) >> (1 + shift));
            p.data[2][cy * p.line[2] + cx] =
                static_cast<uint8_t>((at(y0, 4 * cx + 2) + at(y1, 4 * cx + 2)) >> (1 + shift));
        }
    }
    return frame;
}

}  // namespace

// The matrix is looked up once here and reused for each conversion; only the packed RGB path reads
// it.
std::unique_ptr<ConvertTo420Yp8Cb8Cr8> ConvertTo420Yp8Cb8Cr8::Create(const std::string& matrixName)
{
    auto params = std::make_unique<ImageARGBToYpCbCrParams>();
    GetRGBToYpPbPrMatrix(matrixName, params->matrix);
    return std::make_unique<ConvertTo420Yp8Cb8Cr8>(std::move(params));
}

ConvertTo420Yp8Cb8Cr8::ConvertTo420Yp8Cb8Cr8(std::unique_ptr<ImageARGBToYpCbCrParams> params)
    : m_params(std::move(params))
{
}

ConvertTo420Yp8Cb8Cr8::~ConvertTo420Yp8Cb8Cr8() = default;

// An empty source gives an empty result. alpha matters just to packed RGB: AlphaIsOne yields a
// frame without an alpha plane, Premultiplied is divided out first, and other values are taken as
// straight alpha.
IDataVideo::SP ConvertTo420Yp8Cb8Cr8::Convert(const CV::PixelBuffer& source, uint32_t third, uint32_t fourth,
                                              MPS::AlphaType alpha) const
{
    if (!source)
        return {};
    const CV::OSType format = source.GetPixelFormat();
    // The packed 4:2:2 formats must be picked out before the test for zero planes, because
    // PackedReaderOf does not list them and ConvertPacked would return an empty pointer.
    if (format == FourCC("2vuy"))
        return Convert422(source, 1, third, fourth);
    if (format == FourCC("v216"))
        return Convert422(source, 2, third, fourth);
    if (format == FourCC("y420")) {
        // The samples are copied without any change of range; the fourth plane entry stays null.
        const uint8_t* planes[4] = {source.GetBaseAddress(0), source.GetBaseAddress(1), source.GetBaseAddress(2)};
        const int32_t lines[4] = {static_cast<int32_t>(source.GetBytesPerRow(0)),
                                  static_cast<int32_t>(source.GetBytesPerRow(1)),
                                  static_cast<int32_t>(source.GetBytesPerRow(2))};
        return DataVideoFF::Create(s_pixFmtFF, source.GetWidth(), source.GetHeight(), third, fourth, planes, lines);
    }
    if (source.GetPlaneCount() == 0) {
        CV::PixelBuffer input = source;
        if (alpha == MPS::AlphaType::Premultiplied) {
            input = Unpremultiply(source);
            if (!input)
                return {};
        }
        return ConvertPacked(input, m_params->matrix, alpha != MPS::AlphaType::AlphaIsOne, third, fourth);
    }
    // Needs its own test ahead of the two-plane case, since BiPlanarOf does not know this format.
    if (format == FourCC("p420"))
        return ConvertP420(source, third, fourth);
    if (source.GetPlaneCount() == 2)
        return ConvertBiPlanar(source, third, fourth);
    return {};
}

// Returns a new buffer of the same size and format with colour divided by alpha, leaving the
// source unchanged. The result is empty for an empty source, for formats PackedReaderOf does not
// list, and when no buffer can be had.
CV::PixelBuffer ConvertTo420Yp8Cb8Cr8::Unpremultiply(const CV::PixelBuffer& source) const
{
    PackedReader reader;
    if (!source || !PackedReaderOf(source.GetPixelFormat(), reader))
        return {};
    CV::PixelBuffer target = MakeBuffer(source);
    if (!target)
        return {};
    // ConvertPacked takes the frame's colour description from the buffer it is given, which will
    // be this one.
    CV::PropagateAttachments(source, target);
    const uint32_t w = source.GetWidth(), h = source.GetHeight();
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* in = source.GetBaseAddress(0) + y * source.GetBytesPerRow(0);
        uint8_t* out = target.GetBaseAddress(0) + y * target.GetBytesPerRow(0);
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* s = in + static_cast<size_t>(x) * reader.bytesPerPixel;
            uint8_t* d = out + static_cast<size_t>(x) * reader.bytesPerPixel;
            if (reader.kind == 0) {
                const unsigned a = s[reader.a];
                for (int c : {reader.r, reader.g, reader.b})
                    d[c] = a ? static_cast<uint8_t>(std::min(255u, (s[c] * 255u + a / 2) / a)) : 0;
                d[reader.a] = s[reader.a];
            } else if (reader.kind == 1) {
                auto word = [&](int i) { return static_cast<unsigned>(s[2 * i] | (s[2 * i + 1] << 8)); };
                const unsigned a = word(reader.a);
                for (int c = 0; c < 4; ++c) {
                    // The largest numerator, 65535 * 65535 + 32767, still fits in 32 unsigned
                    // bits, so no wider type is needed.
                    const unsigned v =
                        c == reader.a ? a : a ? std::min(65535u, (word(c) * 65535u + a / 2) / a) : 0;
                    d[2 * c] = static_cast<uint8_t>(v & 0xff);
                    d[2 * c + 1] = static_cast<uint8_t>(v >> 8);
                }
            } else {
                float v[4];
                std::memcpy(v, s, sizeof v);
                const float a = v[reader.a];
                for (int c : {reader.r, reader.g, reader.b})
                    v[c] = a > 0 ? v[c] / a : 0.0f;
                std::memcpy(d, v, sizeof v);
            }
        }
    }
    return target;
}

CV::PixelBuffer ConvertTo420Yp8Cb8Cr8::MakeBuffer(const CV::PixelBuffer& source) const
{
    // The lock covers both the check and the allocation, so a concurrent call cannot replace the
    // pool between them. The pool is kept while size and format stay the same, and sources that
    // alternate between sizes rebuild it at each change.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_pool.IsEmpty() || m_pool.GetWidth() != source.GetWidth() || m_pool.GetHeight() != source.GetHeight() ||
        m_pool.GetPixelFormat() != source.GetPixelFormat())
        m_pool = CV::PixelBufferPool(source.GetWidth(), source.GetHeight(), source.GetPixelFormat());
    return m_pool.MakeBuffer();
}

}  // namespace Tavrin::Proc
