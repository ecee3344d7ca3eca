#pragma once
// Pixel buffers to engine frames. One converter serves one buffer format and one alpha
// choice; Create picks the GPU-family converters when a Metal device is reported, the
// 4:2:0 converter otherwise, and gives nothing for a format it cannot serve.
#include "Core/RefCountable.h"
#include "Proc/IDataVideo.h"
#include "Proc/PixelFormats/ColorConversion.h"
#include "Proc/PixelFormats/PixelBuffer.h"
#include "Proc/PixelFormats/YpCbCrKernels.h"
#include "Shared/FrameInfo.h"

#include <boost/intrusive_ptr.hpp>

#include <optional>
#include <unordered_map>

namespace Tavrin::Proc {

constexpr int32_t s_pixFmtOGL = 2;
constexpr int32_t s_pixFmtOGLWithAlpha = 26;

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The Y'CbCr formats the GPU-family converter serves.
const std::unordered_map<CV::OSType, YCbCrConversionParams>& ConversionParams();

class YUV2RGBConverter : public RefCountImpl<IRefCountable> {
public:
    using SP = boost::intrusive_ptr<YUV2RGBConverter>;

    static SP Create(CV::OSType format, bool withAlpha);
    static bool IsOGLSupported();

    YUV2RGBConverter(CV::OSType format, bool withAlpha) : m_format(format), m_withAlpha(withAlpha) {}
    ~YUV2RGBConverter() override = default;

    // A copy shrunk to fit within maxSize (aspect kept, never enlarged).
    virtual CV::PixelBuffer MakeBufferCopy(const CV::PixelBuffer& source, const std::optional<FrameSize>& maxSize) = 0;
    // A packed RGB frame (2, or 26 with alpha).
    virtual IDataVideo::SP MakeFrameOGL(const CV::PixelBuffer& source, const Conf::FrameInfo& info) = 0;
    // A planar 4:2:0 frame (0, or 33 with alpha), or nothing.
    virtual IDataVideo::SP MakeFrameFF(const CV::PixelBuffer& source, const Conf::FrameInfo& info) = 0;
    virtual void SetupColorConversion(const std::optional<ColorSpace>& colorSpace) = 0;

    CV::OSType GetPixelFormat() const { return m_format; }
    bool WithAlpha() const { return m_withAlpha; }

private:
    CV::OSType m_format;
    bool m_withAlpha;
};

}  // namespace Tavrin::Proc
