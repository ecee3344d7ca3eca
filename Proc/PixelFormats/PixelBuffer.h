#pragma once
// Pixel buffers tagged with a four-character format code, with string attachments (colour
// matrix, primaries, transfer function, chroma siting). Copies share the pixels, as buffer
// references do; packed formats report no planes and keep their pixels in plane 0.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Proc::CV {

using OSType = uint32_t;

constexpr OSType FourCC(const char (&code)[5])
{
    return (OSType(uint8_t(code[0])) << 24) | (OSType(uint8_t(code[1])) << 16) | (OSType(uint8_t(code[2])) << 8) |
           OSType(uint8_t(code[3]));
}

constexpr OSType k32ARGB = 0x00000020;
constexpr OSType k24RGB = 0x00000018;

// Attachment keys and the matrix names the library knows.
extern const char* const kYCbCrMatrixKey;
extern const char* const kColorPrimariesKey;
extern const char* const kTransferFunctionKey;
extern const char* const kChromaLocationKey;
extern const char* const kYCbCrMatrix_ITU_R_601_4;
extern const char* const kYCbCrMatrix_ITU_R_709_2;
extern const char* const kYCbCrMatrix_SMPTE_240M_1995;
extern const char* const kYCbCrMatrix_ITU_R_2020;
extern const char* const kChromaLocation_Center;

class PixelBuffer {
public:
    PixelBuffer() = default;
    // Zeroed pixels; an empty buffer for a format code this library does not lay out.
    PixelBuffer(uint32_t width, uint32_t height, OSType format);

    explicit operator bool() const { return m_data != nullptr; }
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    OSType GetPixelFormat() const;
    // 0 for packed formats, as Core Video counts them.
    size_t GetPlaneCount() const;
    uint8_t* GetBaseAddress(size_t plane = 0) const;
    size_t GetBytesPerRow(size_t plane = 0) const;
    uint32_t GetWidthOfPlane(size_t plane) const;
    uint32_t GetHeightOfPlane(size_t plane) const;

    std::string GetAttachment(const std::string& key) const;
    void SetAttachment(const std::string& key, const std::string& value);
    const std::map<std::string, std::string>& GetAttachments() const;
    std::string GetYCbCrMatrix() const { return GetAttachment(kYCbCrMatrixKey); }

    bool SameBuffer(const PixelBuffer& other) const { return m_data == other.m_data; }

private:
    struct Plane {
        uint32_t width = 0;
        uint32_t height = 0;
        size_t bytesPerRow = 0;
        std::vector<uint8_t> bytes;
    };
    struct Data {
        uint32_t width = 0;
        uint32_t height = 0;
        OSType format = 0;
        bool planar = false;
        std::vector<Plane> planes;
        std::map<std::string, std::string> attachments;
    };
    std::shared_ptr<Data> m_data;
};

// The colour attachments follow a buffer into the one made from it.
void PropagateAttachments(const PixelBuffer& from, PixelBuffer& to);

// Hands out buffers of one size and format.
class PixelBufferPool {
public:
    PixelBufferPool() = default;
    PixelBufferPool(uint32_t width, uint32_t height, OSType format);

    bool IsEmpty() const { return m_format == 0; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    OSType GetPixelFormat() const { return m_format; }
    // An empty buffer from an empty pool.
    PixelBuffer MakeBuffer() const;

private:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    OSType m_format = 0;
};

}  // namespace Tavrin::Proc::CV
