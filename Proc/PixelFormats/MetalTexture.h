#pragma once
// An RGBA image in normalised floats, standing for a GPU texture: 8-bit textures keep their
// values on the 1/255 grid, float textures keep whatever they are given (also beyond 0..1).
// Colour attachments travel with it as they do with pixel buffers.
#include "Proc/PixelFormats/PixelBuffer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Proc {
struct ColorSpace;
}

namespace Tavrin::Proc::Metal {

enum class PixelFormat : uint32_t { BGRA8Unorm = 80, RGBA32Float = 125 };

class MetalTexture {
public:
    using SP = std::shared_ptr<MetalTexture>;

    MetalTexture(uint32_t width, uint32_t height, PixelFormat format);

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    PixelFormat GetPixelFormat() const { return m_format; }
    // Four floats per pixel, R G B A.
    float* Row(uint32_t y) { return m_pixels.data() + size_t(y) * m_width * 4; }
    const float* Row(uint32_t y) const { return m_pixels.data() + size_t(y) * m_width * 4; }
    // Brings written values onto the texture's grid (clamped and rounded for 8-bit).
    void Store();

    std::string GetAttachment(const std::string& key) const;
    const std::map<std::string, std::string>& GetAttachments() const { return m_attachments; }
    std::string GetYCbCrMatrix() const { return GetAttachment(CV::kYCbCrMatrixKey); }
    void PropagateAttachmentsFrom(const MetalTexture& from);
    void PropagateAttachmentsFrom(const CV::PixelBuffer& from);
    // The names of a colour space's code points replace the colour attachments it specifies.
    void SetColorSpace(const ColorSpace& colorSpace);

    // The pixels as a "BGRA" (8-bit texture) or "RGfA" (float texture) buffer with the attachments.
    CV::PixelBuffer MakePixelBuffer() const;

private:
    uint32_t m_width;
    uint32_t m_height;
    PixelFormat m_format;
    std::vector<float> m_pixels;
    std::map<std::string, std::string> m_attachments;
};

}  // namespace Tavrin::Proc::Metal
