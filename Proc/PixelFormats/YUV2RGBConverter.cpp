/*
 * Chooses the converter for a format and holds the CPU fallback. Create reads the availability
 * flag: when it is set, RGB formats get an RGBConverter and the formats in the parameter table a
 * YUVConverter; when it is clear, a trial conversion decides whether the fallback can serve the
 * format. A null result means the format is not supported in the current mode.
 */
#include "Proc/PixelFormats/YUV2RGBConverter.h"

#include "Core/Exception.h"
#include "Proc/DataVideoFF.h"
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"
#include "Proc/PixelFormats/MetalContext.h"
#include "Proc/PixelFormats/RGBConverter.h"
#include "Proc/PixelFormats/YUVConverter.h"

#include <atomic>
#include <mutex>

namespace Tavrin::Proc {

using CV::FourCC;

namespace Metal {
namespace {
// Starts false, so SetAvailable must run before Create for the GPU family to be chosen. Changing
// it later leaves existing converters as they are.
std::atomic<bool> g_available{false};
}
bool MetalContext::IsAvailable()
{
    return g_available;
}
void MetalContext::SetAvailable(bool available)
{
    g_available = available;
}
}  // namespace Metal

// The keys also serve as the list of Y'CbCr formats Create accepts in GPU mode. A format added
// here needs an entry in PixelBuffer's LayoutOf as well, or buffers of it come out empty.
const std::unordered_map<CV::OSType, YCbCrConversionParams>& ConversionParams()
{
    static const std::unordered_map<CV::OSType, YCbCrConversionParams> table = {
        {FourCC("y420"), {8, 0, 2, 2, 2}},  {FourCC("420v"), {8, 0, 2, 2, 0}},  {FourCC("420f"), {8, 0, 2, 2, 0}},
        {FourCC("422v"), {8, 0, 2, 1, 0}},  {FourCC("422f"), {8, 0, 2, 1, 0}},  {FourCC("444v"), {8, 0, 1, 1, 0}},
        {FourCC("444f"), {8, 0, 1, 1, 0}},  {FourCC("x420"), {10, 6, 2, 2, 0}}, {FourCC("xf20"), {10, 6, 2, 2, 0}},
        {FourCC("x422"), {10, 6, 2, 1, 0}}, {FourCC("xf22"), {10, 6, 2, 1, 0}}, {FourCC("x444"), {10, 6, 1, 1, 0}},
        {FourCC("xf44"), {10, 6, 1, 1, 0}}, {FourCC("sv22"), {16, 0, 2, 1, 0}}, {FourCC("sv44"), {16, 0, 1, 1, 0}},
        {FourCC("v0a8"), {8, 0, 2, 2, 3}},  {FourCC("s4as"), {16, 0, 1, 1, 3}}, {FourCC("2vuy"), {8, 0, 2, 1, 4}},
        {FourCC("v216"), {16, 0, 2, 1, 4}}, {FourCC("p420"), {10, 0, 2, 2, 1}}, {FourCC("y408"), {8, 0, 1, 1, 5}},
        {FourCC("y416"), {16, 0, 1, 1, 5}},
    };
    return table;
}

namespace {

// The CPU 4:2:0 converter: frames only.
class AcceleratedConverter : public YUV2RGBConverter {
public:
    using YUV2RGBConverter::YUV2RGBConverter;

    CV::PixelBuffer MakeBufferCopy(const CV::PixelBuffer&, const std::optional<FrameSize>&) override
    {
        // This and the next two operations throw instead of returning null, so a caller without
        // the GPU family has to keep to MakeFrameFF; IsOGLSupported tells the two cases apart.
        TAVRIN_THROW(Tavrin::Exception, "Not implemented");
    }
    IDataVideo::SP MakeFrameOGL(const CV::PixelBuffer&, const Conf::FrameInfo&) override
    {
        TAVRIN_THROW(Tavrin::Exception, "Not implemented");
    }
    void SetupColorConversion(const std::optional<ColorSpace>&) override
    {
        TAVRIN_THROW(Tavrin::Exception, "Not implemented");
    }
    IDataVideo::SP MakeFrameFF(const CV::PixelBuffer& source, const Conf::FrameInfo& info) override
    {
        std::shared_ptr<ConvertTo420Yp8Cb8Cr8> converter;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Created from the first source's matrix and reused for later sources, whatever matrix
            // they carry. If creation fails, the next call tries again.
            if (!m_converter)
                m_converter = ConvertTo420Yp8Cb8Cr8::Create(source.GetYCbCrMatrix());
            // The local copy lets the conversion run outside the lock.
            converter = m_converter;
        }
        if (!converter)
            return {};
        return converter->Convert(source, info.aspectX, info.aspectY, FrameAlpha(WithAlpha()));
    }

private:
    std::mutex m_lock;
    std::shared_ptr<ConvertTo420Yp8Cb8Cr8> m_converter;
};

}  // namespace

bool YUV2RGBConverter::IsOGLSupported()
{
    return Metal::MetalContext::IsAvailable();
}

YUV2RGBConverter::SP YUV2RGBConverter::Create(CV::OSType format, bool withAlpha)
{
    if (Metal::MetalContext::IsAvailable()) {
        if (format == FourCC("BGRA"))
            return SP(new RGBConverter(format, withAlpha, Metal::PixelFormat::BGRA8Unorm));
        // These formats hold more than 8 bits a component, so their intermediate textures are
        // float to keep that precision.
        if (format == FourCC("l64r") || format == FourCC("RGfA"))
            return SP(new RGBConverter(format, withAlpha, Metal::PixelFormat::RGBA32Float));
        auto it = ConversionParams().find(format);
        if (it == ConversionParams().end())
            return {};
        return SP(new YUVConverter(format, withAlpha, it->second));
    }
    // Without the GPU family a format is served when the 4:2:0 conversion yields a frame for it.
    std::unique_ptr<ConvertTo420Yp8Cb8Cr8> probe = ConvertTo420Yp8Cb8Cr8::Create(CV::kYCbCrMatrix_ITU_R_709_2);
    if (!probe)
        return {};
    // Zeroed 8x8 pixels are enough for the test, and 8 halves evenly for 4:2:0 chroma. The probe
    // and its matrix are then discarded: the returned converter makes its own from the first real
    // source.
    const CV::PixelBuffer buffer(8, 8, format);
    if (!probe->Convert(buffer, 1, 1, FrameAlpha(withAlpha)))
        return {};
    return SP(new AcceleratedConverter(format, withAlpha));
}

}  // namespace Tavrin::Proc
