#include "Engine/Details/PngPicture.h"

#include "Engine/Details/KeptPictureBuffer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace Tavrin::Engine::Details {
namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Reads of whole vectors may run past a picture's last row, as into libavcodec's padding.
constexpr std::size_t kPadding = 64;
// Deflate's densest code, a 258-byte match in two bits, makes at most this much of a byte.
constexpr std::uint64_t kLargestInflation = 1032;

std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool Is(const std::uint8_t* type, const char (&name)[5])
{
    return std::memcmp(type, name, 4) == 0;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

libdeflate_decompressor* ThreadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> kept;
    if (!kept) {
        kept.reset(libdeflate_alloc_decompressor());
        if (!kept)
            throw std::bad_alloc();
    }
    return kept.get();
}

AVPixelFormat FormatOf(int colourType, int depth)
{
    const bool wide = depth == 16;
    switch (colourType) {
    case 0: return wide ? AV_PIX_FMT_GRAY16BE : AV_PIX_FMT_GRAY8;
    case 2: return wide ? AV_PIX_FMT_RGB48BE : AV_PIX_FMT_RGB24;
    case 4: return wide ? AV_PIX_FMT_YA16BE : AV_PIX_FMT_YA8;
    case 6: return wide ? AV_PIX_FMT_RGBA64BE : AV_PIX_FMT_RGBA;
    default: return AV_PIX_FMT_NONE;
    }
}

int ChannelsOf(int colourType)
{
    switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    default: return 4;
    }
}

std::uint64_t SaturatingProduct(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

bool TooManyPixels(std::uint32_t width, std::uint32_t height)
{
    return std::uint64_t{width} * height > static_cast<std::uint64_t>(kLargestStillPicturePixels);
}

// Whether compressed bytes can inflate to the rows.
bool CanFill(std::uint64_t compressed, std::uint64_t rowBytes)
{
    return rowBytes <= SaturatingProduct(compressed, kLargestInflation);
}

using U8x8 = std::uint8_t __attribute__((vector_size(8)));
using I16x8 = std::int16_t __attribute__((vector_size(16)));

// W bytes, 4 or 8, widened to lanes.
template <int W>
I16x8 LoadBytes(const std::uint8_t* p)
{
    std::uint64_t word = 0;
    std::memcpy(&word, p, W);
    U8x8 v;
    std::memcpy(&v, &word, sizeof v);
    return __builtin_convertvector(v, I16x8);
}

template <int W>
void StoreBytes(std::uint8_t* p, I16x8 v)
{
    const U8x8 bytes = __builtin_convertvector(v, U8x8);
    std::memcpy(p, &bytes, W);
}

I16x8 Abs(I16x8 v)
{
    return v < 0 ? -v : v;
}

int Paeth(int a, int b, int c)
{
    const int pa = std::abs(b - c);
    const int pb = std::abs(a - c);
    const int pc = std::abs(a + b - 2 * c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// Paeth, prior row present. The predictor of a pixel waits on the pixel before it, so pixels
// of three or more bytes are worked a pixel at a time, their bytes side by side in the lanes
// of a vector. Whole words are read and written: the bytes past the pixel go back as they
// were read, and the read of the next pixel comes before that write, so no read waits on it.
// The last word may reach one byte past the row, into the next row's filter byte or the
// buffer's padding.
template <int Bpp>
void PaethRow(std::uint8_t* row, const std::uint8_t* prior, std::size_t n)
{
    if constexpr (Bpp < 3) {
        for (std::size_t i = 0; i < Bpp && i < n; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
        for (std::size_t i = Bpp; i < n; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + Paeth(row[i - Bpp], prior[i], prior[i - Bpp]));
    } else {
        constexpr int W = Bpp <= 4 ? 4 : 8;
        I16x8 own{};
        for (int lane = 0; lane < Bpp; ++lane)
            own[lane] = -1;
        I16x8 a{};
        I16x8 c{};
        I16x8 x = n >= Bpp ? LoadBytes<W>(row) : I16x8{};
        for (std::size_t i = 0; i + Bpp <= n; i += Bpp) {
            const I16x8 b = LoadBytes<W>(prior + i);
            const I16x8 next = i + 2 * Bpp <= n ? LoadBytes<W>(row + i + Bpp) : I16x8{};
            // pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|; the first of a, b, c that is nearest.
            const I16x8 p = b - c;
            const I16x8 q = a - c;
            const I16x8 pa = Abs(p);
            const I16x8 pb = Abs(q);
            const I16x8 pc = Abs(p + q);
            const I16x8 takeA = (pa <= pb) & (pa <= pc);  // lanes of all ones or zeros
            const I16x8 takeB = pb <= pc;
            const I16x8 predicted = (a & takeA) | (~takeA & ((b & takeB) | (c & ~takeB)));
            a = (x + predicted) & 0xff;
            StoreBytes<W>(row + i, (a & own) | (x & ~own));
            c = b;
            x = next;
        }
    }
}

template <int Bpp>
void SubRow(std::uint8_t* row, std::size_t n)
{
    for (std::size_t i = Bpp; i < n; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - Bpp]);
}

// One row in place; prior is the row above, already unfiltered, or null for the first row.
// The pixel size is a constant, so each of its bytes is a chain of its own the compiler can
// interleave. False for a filter type that does not exist.
template <int Bpp>
bool UnfilterRow(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n)
{
    switch (filter) {
    case 0:
        return true;
    case 1:
        SubRow<Bpp>(row, n);
        return true;
    case 2:
        if (prior)
            for (std::size_t i = 0; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + prior[i]);
        return true;
    case 3:
        if (!prior) {
            for (std::size_t i = Bpp; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + (row[i - Bpp] >> 1));
            return true;
        }
        for (std::size_t i = 0; i < Bpp && i < n; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + (prior[i] >> 1));
        for (std::size_t i = Bpp; i < n; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + ((row[i - Bpp] + prior[i]) >> 1));
        return true;
    case 4:
        if (prior)
            PaethRow<Bpp>(row, prior, n);
        else  // Paeth of a left neighbour and two zeros is the left neighbour
            SubRow<Bpp>(row, n);
        return true;
    default:
        return false;
    }
}

template <int Bpp>
bool UnfilterRows(std::uint8_t* raw, std::size_t rowBytes, int height)
{
    const std::size_t stride = rowBytes + 1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* line = raw + static_cast<std::size_t>(y) * stride;
        const std::uint8_t* prior = y ? line - stride + 1 : nullptr;
        if (!UnfilterRow<Bpp>(line[0], line + 1, prior, rowBytes))
            return false;
    }
    return true;
}

bool Unfilter(int bpp, std::uint8_t* raw, std::size_t rowBytes, int height)
{
    switch (bpp) {
    case 1: return UnfilterRows<1>(raw, rowBytes, height);
    case 2: return UnfilterRows<2>(raw, rowBytes, height);
    case 3: return UnfilterRows<3>(raw, rowBytes, height);
    case 4: return UnfilterRows<4>(raw, rowBytes, height);
    case 6: return UnfilterRows<6>(raw, rowBytes, height);
    case 8: return UnfilterRows<8>(raw, rowBytes, height);
    default: return false;
    }
}

struct Layout {
    int width = 0, height = 0, depth = 0, colourType = 0;
    AVRational sampleAspect{0, 1};
    std::size_t dataBytes = 0;
    std::vector<std::pair<const std::uint8_t*, std::size_t>> parts;
};

// An embedded colour profile read as libavcodec reads it: it refuses the picture when the
// profile's name is longer than 79 bytes, its compression is not deflate, or zlib reports an
// error before the profile's bytes end (a profile cut short is taken). Inflated as it does,
// into a scratch buffer.
bool ProfileInflates(const std::uint8_t* body, std::size_t length)
{
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(body, 0, std::min<std::size_t>(length, 80)));
    if (!nul)
        return false;
    const std::size_t at = static_cast<std::size_t>(nul - body) + 1;
    if (at >= length || body[at] != 0)
        return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw std::bad_alloc();
    std::uint8_t scratch[16384];
    z.next_in = const_cast<std::uint8_t*>(body + at + 1);  // zlib's input is not const, but is only read
    z.avail_in = static_cast<uInt>(length - at - 1);
    int ret = Z_OK;
    while (z.avail_in > 0 && ret == Z_OK) {
        z.next_out = scratch;
        z.avail_out = sizeof scratch;
        ret = inflate(&z, Z_PARTIAL_FLUSH);
    }
    inflateEnd(&z);
    return ret == Z_OK || ret == Z_STREAM_END;
}

// Walks the chunks. False for anything the fast road does not take: another kind of picture,
// chunks that change what libavcodec's decoder makes of it or that it may refuse, or a file
// cut short or malformed.
bool ReadLayout(const std::uint8_t* data, std::size_t size, Layout& out)
{
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    std::size_t pos = 8;
    bool header = false, inData = false, dataDone = false, end = false;
    while (!end) {
        if (size - pos < 12)
            return false;
        const std::uint32_t length = Be32(data + pos);
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = data + pos + 8;
        if (length > INT_MAX || size - pos - 12 < length)
            return false;
        pos += 12 + std::size_t{length};
        if (!header) {
            // The header, and one that libavcodec takes as it is: compression and filter
            // method 0, no interlacing, whole-byte samples, no palette.
            if (!Is(type, "IHDR") || length != 13)
                return false;
            const std::uint32_t w = Be32(body), h = Be32(body + 4);
            if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX)
                return false;
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.depth = body[8];
            out.colourType = body[9];
            if ((out.depth != 8 && out.depth != 16) || FormatOf(out.colourType, out.depth) == AV_PIX_FMT_NONE || body[10] != 0
                || body[11] != 0 || body[12] != 0)
                return false;
            header = true;
            continue;
        }
        if (Is(type, "IDAT")) {
            if (dataDone)
                return false;  // image data in two runs
            inData = true;
            out.parts.emplace_back(body, length);
            out.dataBytes += length;
            continue;
        }
        dataDone = dataDone || inData;
        if (Is(type, "IEND")) {
            end = true;
        } else if (Is(type, "pHYs")) {
            if (length != 9 || inData)
                return false;
            // As libavcodec reads it: the two numbers, whatever the unit, 0/1 when either is
            // out of range.
            const auto x = static_cast<std::int32_t>(Be32(body));
            const auto y = static_cast<std::int32_t>(Be32(body + 4));
            out.sampleAspect = x < 0 || y < 0 ? AVRational{0, 1} : AVRational{x, y};
        } else if (Is(type, "PLTE")) {
            if (out.colourType == 0 || out.colourType == 4)
                return false;  // a palette in a grey picture is an error libavcodec reports
        } else if (Is(type, "iCCP")) {
            if (!ProfileInflates(body, length))
                return false;
        } else if (Is(type, "gAMA") || Is(type, "cHRM")) {
            // Read for their fixed sizes whatever their length: another length moves libavcodec
            // off the chunks.
            if (length != (Is(type, "gAMA") ? 4U : 32U))
                return false;
        } else if (Is(type, "tRNS") || Is(type, "sBIT") || Is(type, "sTER") || Is(type, "acTL") || Is(type, "fcTL")
                   || Is(type, "fdAT") || Is(type, "IHDR")) {
            return false;  // transparency, depth, stereo or animation: libavcodec's decoder makes more of them
        } else if ((type[0] & 0x20) == 0) {
            return false;  // a critical chunk not known here
        }
        // Other ancillary chunks (text, time) leave the picture and the stream as they are.
    }
    return !out.parts.empty();
}

}  // namespace

FramePtr DecodeCommonPng(const std::uint8_t* data, std::size_t size)
{
    Layout layout;
    // The sizes libavcodec takes (its image size check, which logs; the decoder it falls back
    // to says it once).
    if (!data || !ReadLayout(data, size, layout)
        || (std::uint64_t{static_cast<unsigned>(layout.width)} + 128) * (std::uint64_t{static_cast<unsigned>(layout.height)} + 128)
            >= INT_MAX / 8
        || TooManyPixels(static_cast<std::uint32_t>(layout.width), static_cast<std::uint32_t>(layout.height)))
        return nullptr;
    const int bpp = ChannelsOf(layout.colourType) * layout.depth / 8;
    const std::size_t rowBytes = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(bpp);
    const std::size_t rawBytes = (rowBytes + 1) * static_cast<std::size_t>(layout.height);
    if (rawBytes > std::size_t{INT_MAX} || !CanFill(layout.dataBytes, rawBytes))
        return nullptr;

    // Image data of one chunk is inflated where it lies; empty chunks add nothing.
    layout.parts.erase(std::remove_if(layout.parts.begin(), layout.parts.end(), [](const auto& part) { return part.second == 0; }),
                       layout.parts.end());
    if (layout.parts.empty())
        return nullptr;
    const std::uint8_t* compressed = layout.parts.front().first;
    thread_local std::vector<std::uint8_t> joined;  // kept, so its pages are not faulted in again
    if (layout.parts.size() > 1) {
        joined.resize(layout.dataBytes);
        std::size_t at = 0;
        for (const auto& [part, bytes] : layout.parts) {
            std::memcpy(joined.data() + at, part, bytes);
            at += bytes;
        }
        compressed = joined.data();
    }

    // The rows stay where they were inflated, each after its filter byte: the frame's lines
    // are one byte longer than its pixels. 16-bit samples must be aligned, so those rows are
    // moved to lines of whole vectors once unfiltered. Every byte of a line is written or the
    // picture is dropped.
    const bool wide = layout.depth == 16;
    // Longer than the inflated rows, so no row is moved onto one not yet moved.
    const std::size_t lineBytes = wide ? (rowBytes + 1 + 63) / 64 * 64 : rowBytes + 1;
    const std::size_t used = std::max(rawBytes, lineBytes * static_cast<std::size_t>(layout.height));
    AVBufferRef* buffer = KeptPictureBytes(used + kPadding, false);
    if (!buffer)
        throw std::bad_alloc();
    FramePtr frame = MakeFrame();
    frame->buf[0] = buffer;
    std::uint8_t* raw = buffer->data;
    std::memset(raw + rawBytes, 0, used + kPadding - rawBytes);
    const bool decoded = libdeflate_zlib_decompress(ThreadDecompressor(), compressed, layout.dataBytes, raw, rawBytes, nullptr)
            == LIBDEFLATE_SUCCESS
        && Unfilter(bpp, raw, rowBytes, layout.height);
    LetGoIfLarge(joined);
    if (!decoded)
        return nullptr;
    if (wide) {
        // Last row first: each lands at or past where the rows before it still lie.
        for (int y = layout.height - 1; y >= 0; --y) {
            const auto row = static_cast<std::size_t>(y);
            std::memmove(raw + row * lineBytes, raw + 1 + row * (rowBytes + 1), rowBytes);
        }
    }

    frame->format = FormatOf(layout.colourType, layout.depth);
    frame->width = layout.width;
    frame->height = layout.height;
    frame->data[0] = wide ? raw : raw + 1;
    frame->linesize[0] = static_cast<int>(lineBytes);
    frame->extended_data = frame->data;
    frame->sample_aspect_ratio = layout.sampleAspect;
    frame->color_range = AVCOL_RANGE_JPEG;
    frame->key_frame = 1;
    frame->pict_type = AV_PICTURE_TYPE_I;
    return frame;
}

std::optional<PngDemand> ReadPngDemand(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kHeaderEnd = 8 + 12 + 13;
    if (!data || size < kHeaderEnd || std::memcmp(data, kSignature, 8) != 0 || Be32(data + 8) != 13 || !Is(data + 12, "IHDR"))
        return std::nullopt;
    const std::uint8_t* body = data + 16;
    const int depth = body[8];
    const int colourType = body[9];
    const bool depthKnown = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const bool typeKnown = colourType == 0 || colourType == 2 || colourType == 3 || colourType == 4 || colourType == 6;
    if (!depthKnown || !typeKnown)
        return std::nullopt;
    PngDemand demand;
    demand.width = Be32(body);
    demand.height = Be32(body + 4);
    demand.tooLarge = TooManyPixels(demand.width, demand.height);
    // The fewest bytes the rows inflate to: interlaced passes at least hold every pixel once,
    // plain rows also their filter bytes.
    const std::uint64_t bits = static_cast<std::uint64_t>(ChannelsOf(colourType) * depth);
    const std::uint64_t rows = body[12] != 0
        ? SaturatingProduct(SaturatingProduct(demand.width, demand.height), bits) / 8
        : SaturatingProduct(demand.height, SaturatingProduct(demand.width, bits) / 8 + 1);
    demand.unfillable = !CanFill(size - kHeaderEnd, rows);
    return demand;
}

}  // namespace Tavrin::Engine::Details
