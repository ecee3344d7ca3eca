/*
 * Turns a pixel buffer into the requested RGB format by way of rows of R G B A floats. A packed
 * RGB source is converted one row at a time, while a Y'CbCr source is first decoded whole into a
 * float texture. Formats that cannot be read go into a set shared by the whole process, so later
 * calls with them give up early. One lock guards that set, another the object's buffer pool.
 */
#include "Proc/PixelFormats/ConvertToARGB.h"

#include "Core/Exception.h"
#include "Proc/PixelFormats/MetalTexture.h"
#include "Proc/PixelFormats/RGBLayouts.h"
#include "Proc/PixelFormats/YUV2RGBConverter.h"
#include "Proc/PixelFormats/YpCbCrKernels.h"

#include <vector>

namespace Tavrin::Proc {

std::mutex ConvertToARGB::m_formatLock;
std::unordered_set<CV::OSType> ConvertToARGB::m_unsupportedFormats;

namespace {

bool Readable(const CV::PixelBuffer& source)
{
    const CV::OSType f = source.GetPixelFormat();
    return source && (RgbLayoutOf(f) || ConversionParams().count(f));
}

// Y'CbCr sources through their layout's kernel, by their matrix and range. Their alpha is
// straight; the targets carry it premultiplied.
Metal::MetalTexture YpCbCrTexture(const CV::PixelBuffer& source)
{
    const YCbCrConversionParams& params = ConversionParams().at(source.GetPixelFormat());
    KernelParams block =
        MakeYpCbCrParams(params, IsFullRange(source.GetPixelFormat()), source.GetYCbCrMatrix(), true);
    block.flag = 1;
    Metal::MetalTexture texture(source.GetWidth(), source.GetHeight(), Metal::PixelFormat::RGBA32Float);
    YpCbCrToRGBA(params, block, source, texture);
    // Colour is multiplied by alpha for these two layouts only: at alpha 0.5 a red of 0.8 becomes
    // 0.4.
    if (params.layout == 3 || params.layout == 5) {
        for (uint32_t y = 0; y < texture.GetHeight(); ++y) {
            float* p = texture.Row(y);
            for (uint32_t x = 0; x < texture.GetWidth(); ++x, p += 4)
                p[0] *= p[3], p[1] *= p[3], p[2] *= p[3];
        }
    }
    return texture;
}

}  // namespace

ConvertToARGB::ConvertToARGB() = default;
ConvertToARGB::~ConvertToARGB() = default;

CV::PixelBuffer ConvertToARGB::Convert(const CV::PixelBuffer& source, CV::OSType targetFormat)
{
    {
        // The inner scope frees the lock before the next step; std::mutex is not recursive, and
        // the unreadable branch below takes it again on the same thread.
        std::lock_guard<std::mutex> lock(m_formatLock);
        if (m_unsupportedFormats.count(source.GetPixelFormat()))
            return {};
    }
    if (!Readable(source)) {
        std::lock_guard<std::mutex> lock(m_formatLock);
        m_unsupportedFormats.insert(source.GetPixelFormat());
        return {};
    }
    // Looked up after the source check, so an unreadable source with a bad target gives an empty
    // buffer, not an exception.
    const RgbLayout* target = RgbLayoutOf(targetFormat);
    if (!target)
        TAVRIN_THROW(Tavrin::Exception, "Unsupported Core Video pixel buffer pool");

    // Held until the return, because the pool may be replaced below; conversions on one object
    // therefore run one after another.
    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t w = source.GetWidth(), h = source.GetHeight();
    if (m_pool.IsEmpty() || m_pool.GetWidth() != w || m_pool.GetHeight() != h || m_pool.GetPixelFormat() != targetFormat)
        m_pool = CV::PixelBufferPool(w, h, targetFormat);
    CV::PixelBuffer out = m_pool.MakeBuffer();
    if (!out)
        return {};
    if (const RgbLayout* from = RgbLayoutOf(source.GetPixelFormat())) {
        std::vector<float> row(size_t(w) * 4);
        for (uint32_t y = 0; y < h; ++y) {
            ReadRgbRow(source, *from, y, row.data());
            WriteRgbRow(row.data(), *target, out, y);
        }
    } else {
        const Metal::MetalTexture texture = YpCbCrTexture(source);
        for (uint32_t y = 0; y < h; ++y)
            WriteRgbRow(texture.Row(y), *target, out, y);
    }
    CV::PropagateAttachments(source, out);
    return out;
}

}  // namespace Tavrin::Proc
