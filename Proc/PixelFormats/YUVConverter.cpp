/*
 * Converts Y'CbCr buffers to RGBA textures and rescales them in their own format. Both paths start
 * with EncodeConvertYUVToRGBA, which asks Blocks for the parameter block; one goes on to the
 * target size and colour space, the other scales and returns to Y'CbCr. The blocks are built on
 * first use and shared by later calls under the lock.
 */
#include "Proc/PixelFormats/YUVConverter.h"

#include "Proc/PixelFormats/MetalScale.h"

namespace Tavrin::Proc {

using Metal::MetalTexture;

YUVConverter::YUVConverter(CV::OSType format, bool withAlpha, const YCbCrConversionParams& params)
    : RGBConverter(format, withAlpha,
                   params.bitsPerComponent < 9 ? Metal::PixelFormat::BGRA8Unorm : Metal::PixelFormat::RGBA32Float),
      m_params(params)
{
}

KernelParams YUVConverter::Blocks(const CV::PixelBuffer& source, bool toRGB)
{
    // Held over the test and the build, so that two first callers cannot both fill the blocks.
    std::lock_guard<std::mutex> lock(m_lock);
    // Only m_toRGB is tested, so it is set last: if building it throws, the next call builds both
    // again.
    if (!m_toRGB) {
        const bool full = IsFullRange(GetPixelFormat());
        m_fromRGB = MakeYpCbCrParams(m_params, full, source.GetYCbCrMatrix(), false);
        m_toRGB = MakeYpCbCrParams(m_params, full, source.GetYCbCrMatrix(), true);
    }
    return toRGB ? *m_toRGB : *m_fromRGB;
}

MetalTexture::SP YUVConverter::EncodeConvertYUVToRGBA(const CV::PixelBuffer& source, Metal::PixelFormat format,
                                                      uint8_t flag)
{
    KernelParams block = Blocks(source, true);
    // Blocks returns a copy, so setting the flag leaves the kept block unchanged.
    block.flag = flag;
    auto target = std::make_shared<MetalTexture>(source.GetWidth(), source.GetHeight(), format);
    YpCbCrToRGBA(m_params, block, source, *target);
    target->PropagateAttachmentsFrom(source);
    return target;
}

MetalTexture::SP YUVConverter::EncodeConvertToRGBA(const CV::PixelBuffer& source, const FrameSize& size,
                                                   Metal::PixelFormat format)
{
    // An empty buffer or one of another format gives a null texture.
    if (!source || source.GetPixelFormat() != GetPixelFormat())
        return {};
    MetalTexture::SP rgba = EncodeConvertYUVToRGBA(source, format, 1);
    if (rgba->GetWidth() != size.width || rgba->GetHeight() != size.height) {
        auto scaled = std::make_shared<MetalTexture>(size.width, size.height, format);
        Metal::MetalScale::Encode(*rgba, *scaled);
        scaled->PropagateAttachmentsFrom(*rgba);
        rgba = scaled;
    }
    return EncodeConvertColorSpace(rgba);
}

void YUVConverter::EncodeScaleBuffer(const CV::PixelBuffer& source, CV::PixelBuffer& target)
{
    // On a mismatch the target is left untouched.
    if (!source || source.GetPixelFormat() != GetPixelFormat())
        return;
    // Unclamped, so colours outside RGB come back as they were.
    MetalTexture::SP in = EncodeConvertYUVToRGBA(source, Intermediate(), 0);
    MetalTexture out(target.GetWidth(), target.GetHeight(), in->GetPixelFormat());
    Metal::MetalScale::Encode(*in, out);
    RGBAToYpCbCr(m_params, Blocks(source, false), out, target);
}

}  // namespace Tavrin::Proc
