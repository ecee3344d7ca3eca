/*
 * Keeps an image as R G B A floats together with its named colour attachments, and exports both as
 * a pixel buffer. Writers fill rows directly and then call Store, which matters only for the 8-bit
 * format. Attachments merge key by key: incoming values replace those under the same key and leave
 * the others alone.
 */
#include "Proc/PixelFormats/MetalTexture.h"

#include "Proc/PixelFormats/ColorConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavrin::Proc::Metal {

MetalTexture::MetalTexture(uint32_t width, uint32_t height, PixelFormat format)
    : m_width(width), m_height(height), m_format(format), m_pixels(size_t(width) * height * 4, 0.0f)
{
}

void MetalTexture::Store()
{
    if (m_format != PixelFormat::BGRA8Unorm)
        return;
    // NaN becomes 0 before clamping. With the default rounding mode 0.5 scales to 127.5, rounds to
    // 128 and is kept as 128/255.
    for (float& v : m_pixels)
        v = std::nearbyint((std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v))) * 255.0f) / 255.0f;
}

std::string MetalTexture::GetAttachment(const std::string& key) const
{
    auto it = m_attachments.find(key);
    // A missing key and one stored with an empty value look the same to the caller.
    return it == m_attachments.end() ? std::string() : it->second;
}

void MetalTexture::PropagateAttachmentsFrom(const MetalTexture& from)
{
    for (const auto& [key, value] : from.m_attachments)
        m_attachments[key] = value;
}

void MetalTexture::PropagateAttachmentsFrom(const CV::PixelBuffer& from)
{
    for (const auto& [key, value] : from.GetAttachments())
        m_attachments[key] = value;
}

void MetalTexture::SetColorSpace(const ColorSpace& colorSpace)
{
    const std::pair<const char*, std::string> names[] = {
        {CV::kColorPrimariesKey, ColorPrimariesName(colorSpace.primaries)},
        {CV::kTransferFunctionKey, TransferFunctionName(colorSpace.transfer)},
        {CV::kYCbCrMatrixKey, YCbCrMatrixName(colorSpace.matrix)}};
    for (const auto& [key, name] : names) {
        // A code point without a name leaves the attachment already there untouched.
        if (!name.empty())
            m_attachments[key] = name;
    }
}

CV::PixelBuffer MetalTexture::MakePixelBuffer() const
{
    const bool bytes = m_format == PixelFormat::BGRA8Unorm;
    CV::PixelBuffer buffer(m_width, m_height, bytes ? CV::FourCC("BGRA") : CV::FourCC("RGfA"));
    if (!buffer)
        return {};
    for (uint32_t y = 0; y < m_height; ++y) {
        const float* in = Row(y);
        // Rows are stepped by the buffer's own stride, which may be larger than the width times
        // the pixel size.
        uint8_t* out = buffer.GetBaseAddress(0) + y * buffer.GetBytesPerRow(0);
        if (!bytes) {
            std::memcpy(out, in, size_t(m_width) * 16);
            continue;
        }
        for (uint32_t x = 0; x < m_width; ++x) {
            // Clamps and rounds again, since rows can be written after the last Store.
            auto byte = [](float v) {
                return static_cast<uint8_t>(std::nearbyint((std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v))) * 255.0f));
            };
            // Red and blue swap places: R G B A of 1, 0.5, 0, 1 is written as bytes 0, 128, 255,
            // 255.
            out[4 * x] = byte(in[4 * x + 2]);
            out[4 * x + 1] = byte(in[4 * x + 1]);
            out[4 * x + 2] = byte(in[4 * x]);
            out[4 * x + 3] = byte(in[4 * x + 3]);
        }
    }
    for (const auto& [key, value] : m_attachments)
        buffer.SetAttachment(key, value);
    return buffer;
}

}  // namespace Tavrin::Proc::Metal
