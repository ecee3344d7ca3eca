#pragma once
// The GPU-family converter for the Y'CbCr formats of the format table: the RGB converter with
// its texture operations going through the Y'CbCr kernels of the format's plane layout, and
// scaling through RGBA.
#include "Proc/PixelFormats/RGBConverter.h"

namespace Tavrin::Proc {

class YUVConverter : public RGBConverter {
public:
    YUVConverter(CV::OSType format, bool withAlpha, const YCbCrConversionParams& params);

protected:
    void EncodeScaleBuffer(const CV::PixelBuffer& source, CV::PixelBuffer& target) override;
    Metal::MetalTexture::SP EncodeConvertToRGBA(const CV::PixelBuffer& source, const FrameSize& size,
                                                Metal::PixelFormat format) override;

private:
    // Builds both blocks from the first source (its matrix and the format's range) and keeps them.
    KernelParams Blocks(const CV::PixelBuffer& source, bool toRGB);
    Metal::MetalTexture::SP EncodeConvertYUVToRGBA(const CV::PixelBuffer& source, Metal::PixelFormat format,
                                                   uint8_t flag);

    YCbCrConversionParams m_params;
    std::optional<KernelParams> m_toRGB;
    std::optional<KernelParams> m_fromRGB;
};

}  // namespace Tavrin::Proc
