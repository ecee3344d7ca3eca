#pragma once
// The GPU-family converter for the RGB formats ("BGRA", "l64r", "RGfA"), with the GPU passes
// run as CPU loops: filtered scaling, alpha and colour-space conversion of RGBA textures, and
// 4:2:0 frames in three stages (the 4:2:0 converter on the source, on an RGBA copy, the planar
// kernel). The Y'CbCr converter replaces its texture operations.
#include "Proc/PixelFormats/ColorConversion.h"
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"
#include "Proc/PixelFormats/MetalTexture.h"
#include "Proc/PixelFormats/YUV2RGBConverter.h"
#include "Proc/PixelFormats/YpCbCrKernels.h"

#include <memory>
#include <mutex>
#include <optional>

namespace Tavrin::Proc {

class RGBConverter : public YUV2RGBConverter {
public:
    RGBConverter(CV::OSType format, bool withAlpha, Metal::PixelFormat intermediate);

    CV::PixelBuffer MakeBufferCopy(const CV::PixelBuffer& source, const std::optional<FrameSize>& maxSize) override;
    IDataVideo::SP MakeFrameOGL(const CV::PixelBuffer& source, const Conf::FrameInfo& info) override;
    IDataVideo::SP MakeFrameFF(const CV::PixelBuffer& source, const Conf::FrameInfo& info) override;
    void SetupColorConversion(const std::optional<ColorSpace>& colorSpace) override;

protected:
    // Source into target, resampled to the target's size.
    virtual void EncodeScaleBuffer(const CV::PixelBuffer& source, CV::PixelBuffer& target);
    // Non-premultiplied RGBA of the given size, in the output colour space when one is set.
    virtual Metal::MetalTexture::SP EncodeConvertToRGBA(const CV::PixelBuffer& source, const FrameSize& size,
                                                        Metal::PixelFormat format);

    Metal::MetalTexture::SP EncodeConvertColorSpace(Metal::MetalTexture::SP texture);
    Metal::PixelFormat Intermediate() const { return m_intermediate; }
    // Guards the caches of this class and of the Y'CbCr converter.
    std::mutex m_lock;

private:
    enum class BufferType { Source, Intermediate };
    std::shared_ptr<ConvertTo420Yp8Cb8Cr8> GetRGBToYp8Cb8Cr8Converter(const std::string& matrix, BufferType kind);
    IDataVideo::SP ConvertPlanar(const CV::PixelBuffer& source, const Conf::FrameInfo& info);

    Metal::PixelFormat m_intermediate;
    std::optional<ColorSpace> m_colorSpace;
    std::optional<KernelParams> m_planarBlock;
    std::shared_ptr<ConvertTo420Yp8Cb8Cr8> m_converter;
    std::optional<ColorConversion> m_colorConversion;
};

}  // namespace Tavrin::Proc
