/*
 * Lays out and allocates the storage behind pixel buffers. The constructor looks the format code
 * up in LayoutOf, turns the plane shapes it gets into sizes and row strides, and keeps the zeroed
 * planes in one shared block. Copies of a buffer point at that block, so pixels and attachments
 * written through one copy show in the others. A buffer without a block is the empty state: its
 * getters answer zero, null or an empty string, and setting an attachment does nothing. The pool
 * holds just a size and a format and builds a new buffer per request.
 */
#include "Proc/PixelFormats/PixelBuffer.h"

namespace Tavrin::Proc::CV {

const char* const kYCbCrMatrixKey = "CVImageBufferYCbCrMatrix";
const char* const kColorPrimariesKey = "CVImageBufferColorPrimaries";
const char* const kTransferFunctionKey = "CVImageBufferTransferFunction";
const char* const kChromaLocationKey = "CVImageBufferChromaLocationTopField";
const char* const kYCbCrMatrix_ITU_R_601_4 = "ITU_R_601_4";
const char* const kYCbCrMatrix_ITU_R_709_2 = "ITU_R_709_2";
const char* const kYCbCrMatrix_SMPTE_240M_1995 = "SMPTE_240M_1995";
const char* const kYCbCrMatrix_ITU_R_2020 = "ITU_R_2020";
const char* const kChromaLocation_Center = "Center";

namespace {

// The divisors give the plane's size in samples, then the unit fields turn its width into bytes. A
// "2vuy" row 5 pixels wide has units of 4 bytes for 2 pixels, so it takes 3 units, or 12 bytes
// before alignment.
struct PlaneShape {
    uint32_t xDiv;        // samples grouped horizontally (rounded up)
    uint32_t yDiv;        // rows grouped vertically (rounded up)
    uint32_t bytesPerUnit;
    uint32_t pixelsPerUnit;  // pixels of the plane one unit covers (2 for 4:2:2 packs, 3 for p420 words)
};

struct Layout {
    bool planar;
    std::vector<PlaneShape> planes;
};

// Returns false and leaves out untouched for an unknown code, which is how the constructor ends up
// with an empty buffer.
bool LayoutOf(OSType f, Layout& out)
{
    auto packed = [&](uint32_t bytes, uint32_t pixels = 1) {
        out = Layout{false, {{1, 1, bytes, pixels}}};
        return true;
    };
    // The second plane interleaves two chroma components, hence twice the luma sample size: 2
    // bytes a pair at 8 bits, 4 bytes for the 16-bit containers.
    auto bi = [&](uint32_t luma, uint32_t xDiv, uint32_t yDiv) {
        out = Layout{true, {{1, 1, luma, 1}, {xDiv, yDiv, 2 * luma, 1}}};
        return true;
    };
    switch (f) {
    case k32ARGB: case FourCC("ABGR"): case FourCC("BGRA"): case FourCC("RGBA"): case FourCC("y408"):
        return packed(4);
    case k24RGB: case FourCC("24BG"): return packed(3);
    case FourCC("RGfA"): return packed(16);
    case FourCC("l64r"): case FourCC("b64a"): case FourCC("y416"): return packed(8);
    case FourCC("b48r"): return packed(6);
    case FourCC("2vuy"): return packed(4, 2);
    case FourCC("v216"): return packed(8, 2);
    case FourCC("420v"): case FourCC("420f"): return bi(1, 2, 2);
    case FourCC("422v"): case FourCC("422f"): return bi(1, 2, 1);
    case FourCC("444v"): case FourCC("444f"): return bi(1, 1, 1);
    case FourCC("x420"): case FourCC("xf20"): return bi(2, 2, 2);
    case FourCC("x422"): case FourCC("xf22"): case FourCC("sv22"): return bi(2, 2, 1);
    case FourCC("x444"): case FourCC("xf44"): case FourCC("sv44"): return bi(2, 1, 1);
    // Three pixels share one unit here. At width 8 the luma plane needs 3 units of 4 bytes, 12
    // padded to 16, and the chroma plane, 4 wide, needs 2 units of 8 bytes.
    case FourCC("p420"):
        out = Layout{true, {{1, 1, 4, 3}, {2, 2, 8, 3}}};
        return true;
    case FourCC("y420"):
        out = Layout{true, {{1, 1, 1, 1}, {2, 2, 1, 1}, {2, 2, 1, 1}}};
        return true;
    case FourCC("v0a8"):
        out = Layout{true, {{1, 1, 1, 1}, {2, 2, 2, 1}, {1, 1, 1, 1}}};
        return true;
    case FourCC("s4as"):
        out = Layout{true, {{1, 1, 2, 1}, {1, 1, 4, 1}, {1, 1, 2, 1}}};
        return true;
    default:
        return false;
    }
}

}  // namespace

PixelBuffer::PixelBuffer(uint32_t width, uint32_t height, OSType format)
{
    Layout layout;
    if (width == 0 || height == 0 || !LayoutOf(format, layout))
        return;
    auto data = std::make_shared<Data>();
    data->width = width;
    data->height = height;
    data->format = format;
    data->planar = layout.planar;
    for (const PlaneShape& s : layout.planes) {
        Plane p;
        // Rounding up keeps a chroma sample for the last odd column or row: width 5 with a divisor
        // of 2 gives 3.
        p.width = (width + s.xDiv - 1) / s.xDiv;
        p.height = (height + s.yDiv - 1) / s.yDiv;
        const size_t units = (p.width + s.pixelsPerUnit - 1) / s.pixelsPerUnit;
        // Rows aligned to 16 bytes, as pixel-buffer pools lay them out.
        p.bytesPerRow = (units * s.bytesPerUnit + 15) / 16 * 16;
        p.bytes.assign(p.bytesPerRow * p.height, 0);
        data->planes.push_back(std::move(p));
    }
    // Set last, so m_data is either null or a complete layout.
    m_data = std::move(data);
}

uint32_t PixelBuffer::GetWidth() const { return m_data ? m_data->width : 0; }
uint32_t PixelBuffer::GetHeight() const { return m_data ? m_data->height : 0; }
OSType PixelBuffer::GetPixelFormat() const { return m_data ? m_data->format : 0; }

size_t PixelBuffer::GetPlaneCount() const
{
    // Zero does not mean there are no pixels: a loop over planes has to run at least once to reach
    // plane 0 of a packed buffer.
    return m_data && m_data->planar ? m_data->planes.size() : 0;
}

uint8_t* PixelBuffer::GetBaseAddress(size_t plane) const
{
    // The pointer is writable even from a const buffer, and lives as long as some copy still holds
    // the block.
    return m_data && plane < m_data->planes.size() ? m_data->planes[plane].bytes.data() : nullptr;
}

size_t PixelBuffer::GetBytesPerRow(size_t plane) const
{
    return m_data && plane < m_data->planes.size() ? m_data->planes[plane].bytesPerRow : 0;
}

uint32_t PixelBuffer::GetWidthOfPlane(size_t plane) const
{
    return m_data && plane < m_data->planes.size() ? m_data->planes[plane].width : 0;
}

uint32_t PixelBuffer::GetHeightOfPlane(size_t plane) const
{
    return m_data && plane < m_data->planes.size() ? m_data->planes[plane].height : 0;
}

std::string PixelBuffer::GetAttachment(const std::string& key) const
{
    if (!m_data)
        return {};
    // A missing key and a key set to an empty string give the same answer.
    auto it = m_data->attachments.find(key);
    return it == m_data->attachments.end() ? std::string() : it->second;
}

void PixelBuffer::SetAttachment(const std::string& key, const std::string& value)
{
    if (m_data)
        m_data->attachments[key] = value;
}

const std::map<std::string, std::string>& PixelBuffer::GetAttachments() const
{
    // A static map lets an empty buffer return a reference that stays valid.
    static const std::map<std::string, std::string> none;
    return m_data ? m_data->attachments : none;
}

void PropagateAttachments(const PixelBuffer& from, PixelBuffer& to)
{
    // Keys present in both take the source's value; keys found just in the target stay.
    for (const auto& [key, value] : from.GetAttachments())
        to.SetAttachment(key, value);
}

PixelBufferPool::PixelBufferPool(uint32_t width, uint32_t height, OSType format)
    : m_width(width), m_height(height), m_format(format)
{
}

PixelBuffer PixelBufferPool::MakeBuffer() const
{
    // Only the format decides this. A pool with a format but a zero dimension passes here and gets
    // its empty buffer from the constructor.
    if (IsEmpty())
        return {};
    return PixelBuffer(m_width, m_height, m_format);
}

}  // namespace Tavrin::Proc::CV
