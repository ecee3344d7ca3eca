#include "Proc/PixelFormats/YUV2RGBConverter.h"

#include "Core/Exception.h"
#include "Proc/DataVideoFF.h"
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"
#include "Proc/PixelFormats/ConvertToARGB.h"
#include "Proc/PixelFormats/MetalContext.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace Tavrin::Proc {

using CV::FourCC;

namespace Metal {
namespace {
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

MPS::AlphaType FrameAlpha(bool withAlpha)
{
    return withAlpha ? MPS::AlphaType::Premultiplied : MPS::AlphaType::AlphaIsOne;
}

// The GPU-family converter, run on the CPU: frames straight from the buffer, copies plane by plane.
class RGBConverter : public YUV2RGBConverter {
public:
    RGBConverter(CV::OSType format, bool withAlpha) : YUV2RGBConverter(format, withAlpha) {}

    CV::PixelBuffer MakeBufferCopy(const CV::PixelBuffer& source, const std::optional<FrameSize>& maxSize) override
    {
        uint32_t w = source.GetWidth(), h = source.GetHeight();
        if (maxSize && (w > maxSize->width || h > maxSize->height)) {
            if (double(h) / maxSize->height <= double(w) / maxSize->width) {
                h = static_cast<uint32_t>(uint64_t(h) * maxSize->width / w);
                w = maxSize->width;
            } else {
                w = static_cast<uint32_t>(uint64_t(w) * maxSize->height / h);
                h = maxSize->height;
            }
        }
        CV::PixelBuffer copy = CV::PixelBufferPool(w, h, source.GetPixelFormat()).MakeBuffer();
        if (!copy)
            return {};
        const size_t planes = std::max<size_t>(1, source.GetPlaneCount());
        for (size_t i = 0; i < planes; ++i)
            CopyPlane(source, copy, i);
        CV::PropagateAttachments(source, copy);
        return copy;
    }

    IDataVideo::SP MakeFrameOGL(const CV::PixelBuffer& source, const Conf::FrameInfo& info) override
    {
        const bool alpha = WithAlpha();
        CV::PixelBuffer rgb = ConvertToARGB().Convert(source, alpha ? FourCC("RGBA") : CV::k24RGB);
        if (!rgb)
            return {};
        const uint8_t* planes[1] = {rgb.GetBaseAddress(0)};
        const int32_t lines[1] = {static_cast<int32_t>(rgb.GetBytesPerRow(0))};
        return DataVideoFF::Create(alpha ? s_pixFmtOGLWithAlpha : s_pixFmtOGL, info.width, info.height, info.aspectX,
                                   info.aspectY, planes, lines);
    }

    IDataVideo::SP MakeFrameFF(const CV::PixelBuffer& source, const Conf::FrameInfo& info) override
    {
        std::shared_ptr<ConvertTo420Yp8Cb8Cr8> converter;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_converter)
                m_converter = ConvertTo420Yp8Cb8Cr8::Create(source.GetYCbCrMatrix());
            converter = m_converter;
        }
        return converter->Convert(source, info.aspectX, info.aspectY, FrameAlpha(WithAlpha()));
    }

    void SetupColorConversion(const std::optional<ColorSpace>& colorSpace) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_colorSpace = colorSpace;
        m_converter.reset();
    }

private:
    // Nearest-sample scaling of one plane; a plain copy at the same size.
    static void CopyPlane(const CV::PixelBuffer& from, CV::PixelBuffer& to, size_t plane)
    {
        const uint32_t fw = from.GetWidthOfPlane(plane), fh = from.GetHeightOfPlane(plane);
        const uint32_t tw = to.GetWidthOfPlane(plane), th = to.GetHeightOfPlane(plane);
        const size_t bytes = fw ? std::min(from.GetBytesPerRow(plane), to.GetBytesPerRow(plane)) : 0;
        const size_t pixel = fw ? from.GetBytesPerRow(plane) / fw : 0;
        for (uint32_t y = 0; y < th; ++y) {
            const uint8_t* src = from.GetBaseAddress(plane) + (uint64_t(y) * fh / th) * from.GetBytesPerRow(plane);
            uint8_t* dst = to.GetBaseAddress(plane) + y * to.GetBytesPerRow(plane);
            if (tw == fw) {
                std::memcpy(dst, src, bytes);
                continue;
            }
            for (uint32_t x = 0; x < tw && pixel; ++x)
                std::memcpy(dst + x * pixel, src + (uint64_t(x) * fw / tw) * pixel, pixel);
        }
    }

    std::mutex m_lock;
    std::optional<ColorSpace> m_colorSpace;
    std::shared_ptr<ConvertTo420Yp8Cb8Cr8> m_converter;
};

// The Y'CbCr formats of the table share the GPU-family behaviour; the record says how samples are stored.
class YUVConverter : public RGBConverter {
public:
    YUVConverter(CV::OSType format, bool withAlpha, const YCbCrConversionParams& params)
        : RGBConverter(format, withAlpha), m_params(params)
    {
    }
    const YCbCrConversionParams& Params() const { return m_params; }

private:
    YCbCrConversionParams m_params;
};

// The CPU 4:2:0 converter: frames only.
class AcceleratedConverter : public YUV2RGBConverter {
public:
    using YUV2RGBConverter::YUV2RGBConverter;

    CV::PixelBuffer MakeBufferCopy(const CV::PixelBuffer&, const std::optional<FrameSize>&) override
    {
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
            if (!m_converter)
                m_converter = ConvertTo420Yp8Cb8Cr8::Create(source.GetYCbCrMatrix());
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
        if (format == FourCC("BGRA") || format == FourCC("l64r") || format == FourCC("RGfA"))
            return SP(new RGBConverter(format, withAlpha));
        auto it = ConversionParams().find(format);
        if (it == ConversionParams().end())
            return {};
        return SP(new YUVConverter(format, withAlpha, it->second));
    }
    // Without the GPU family a format is served when the 4:2:0 conversion yields a frame for it.
    std::unique_ptr<ConvertTo420Yp8Cb8Cr8> probe = ConvertTo420Yp8Cb8Cr8::Create(CV::kYCbCrMatrix_ITU_R_709_2);
    if (!probe)
        return {};
    const CV::PixelBuffer buffer(8, 8, format);
    if (!probe->Convert(buffer, 1, 1, FrameAlpha(withAlpha)))
        return {};
    return SP(new AcceleratedConverter(format, withAlpha));
}

}  // namespace Tavrin::Proc
