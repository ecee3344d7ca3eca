/*
 * Turns RGB buffers into scaled copies, 4:2:0 frames and OpenGL frames by way of float RGBA
 * textures. EncodeConvertToRGBA is the path they share: it reads the source, scales it, divides
 * out alpha, stores the wanted pixel format and converts the colour space. MakeFrameFF works at
 * once and falls back from one conversion to the next, while MakeFrameOGL leaves its work to a
 * task attached to the frame. The requested colour space and the objects derived from the first
 * source are cached under m_lock, filled on first use and cleared together by
 * SetupColorConversion.
 */
#include "Proc/PixelFormats/RGBConverter.h"

#include "Proc/DataVideoFF.h"
#include "Proc/PixelFormats/DataVideoOGL.h"
#include "Proc/PixelFormats/MetalScale.h"
#include "Proc/PixelFormats/RGBLayouts.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tavrin::Proc {

using CV::FourCC;
using Metal::MetalTexture;

namespace {

// Gives null for a format outside the RGB table, which callers pass on as "no result". The values
// are taken as stored, so premultiplied colour stays premultiplied.
MetalTexture::SP ReadTexture(const CV::PixelBuffer& buffer, Metal::PixelFormat format)
{
    const RgbLayout* layout = RgbLayoutOf(buffer.GetPixelFormat());
    if (!layout)
        return {};
    auto texture = std::make_shared<MetalTexture>(buffer.GetWidth(), buffer.GetHeight(), format);
    for (uint32_t y = 0; y < buffer.GetHeight(); ++y)
        ReadRgbRow(buffer, *layout, y, texture->Row(y));
    texture->Store();
    // The colour space and matrix are later chosen from the texture alone, so the source's
    // attachments have to travel with it.
    texture->PropagateAttachmentsFrom(buffer);
    return texture;
}

// Divides colour by alpha in place: 0.25 under alpha 0.5 becomes 0.5. A pixel with zero alpha has
// no colour to recover and becomes black, which also avoids dividing by zero.
void Unpremultiply(MetalTexture& texture)
{
    for (uint32_t y = 0; y < texture.GetHeight(); ++y) {
        float* p = texture.Row(y);
        for (uint32_t x = 0; x < texture.GetWidth(); ++x, p += 4) {
            const float a = p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = a > 0 ? p[c] / a : 0.0f;
        }
    }
    texture.Store();
}

// NaN becomes 0 and the rest is clamped before rounding, so the result fits a byte: 0.5 gives
// 127.5 and rounds to 128.
uint8_t Byte(float v)
{
    return static_cast<uint8_t>(std::lround((std::isnan(v) ? 0.0f : std::min(1.0f, std::max(0.0f, v))) * 255.0f));
}

// The cast is unchecked, so the frame must be a DataVideoFF, as the one ConvertPlanar creates is.
void SetColour(const IDataVideo::SP& frame, const MetalTexture& texture)
{
    AVFrame* f = static_cast<DataVideoFF*>(frame.get())->GetAVFrame();
    f->color_primaries =
        static_cast<AVColorPrimaries>(ColorPrimariesCodePoint(texture.GetAttachment(CV::kColorPrimariesKey)));
    f->color_trc = static_cast<AVColorTransferCharacteristic>(
        TransferFunctionCodePoint(texture.GetAttachment(CV::kTransferFunctionKey)));
    f->colorspace = static_cast<AVColorSpace>(YCbCrMatrixCodePoint(texture.GetYCbCrMatrix()));
}

// The frame's top-left rectangle of the size info asks for, with its colour description.
IDataVideo::SP Cut(const IDataVideo::SP& frame, const Conf::FrameInfo& info)
{
    const Conf::FrameInfo has = frame->GetFrameInfo();
    // Taking the minimum means this can shrink a frame but not extend it: 1922x1080 asked for as
    // 1920x1080 loses two columns, while a smaller frame keeps its size. Unchanged plane pointers
    // and line sizes are what anchor the rectangle at the top left.
    IDataVideo::SP cut = DataVideoFF::Create(frame->GetFormat(), std::min(has.width, info.width),
                                             std::min(has.height, info.height), info.aspectX, info.aspectY,
                                             frame->GetPlanes(), frame->GetLineSizes());
    if (!cut)
        return {};
    const AVFrame* from = static_cast<DataVideoFF*>(frame.get())->GetAVFrame();
    AVFrame* to = static_cast<DataVideoFF*>(cut.get())->GetAVFrame();
    // Create receives no colour description, so it is carried over by hand.
    to->color_primaries = from->color_primaries;
    to->color_trc = from->color_trc;
    to->colorspace = from->colorspace;
    return cut;
}

}  // namespace

RGBConverter::RGBConverter(CV::OSType format, bool withAlpha, Metal::PixelFormat intermediate)
    : YUV2RGBConverter(format, withAlpha), m_intermediate(intermediate)
{
}

// Keeps the format and the proportions, and scales down only when the source exceeds maxSize. An
// empty source has format 0, so the pool is empty too and the result is an empty buffer.
CV::PixelBuffer RGBConverter::MakeBufferCopy(const CV::PixelBuffer& source, const std::optional<FrameSize>& maxSize)
{
    uint32_t w = source.GetWidth(), h = source.GetHeight();
    // A zero in either limit counts as no limit, and a source that already fits is not enlarged.
    if (maxSize && maxSize->width && maxSize->height && (w > maxSize->width || h > maxSize->height)) {
        // The dimension that overshoots more sets the scale. 1920x1080 into 1280x1280 compares
        // 0.84 with 1.5, so the width becomes 1280 and the height 1080 * 1280 / 1920 = 720. The
        // other side is computed first because it needs the old value, and in 64 bits because the
        // product can exceed 32.
        if (double(h) / maxSize->height <= double(w) / maxSize->width) {
            h = static_cast<uint32_t>(uint64_t(h) * maxSize->width / w);
            w = maxSize->width;
        } else {
            w = static_cast<uint32_t>(uint64_t(w) * maxSize->height / h);
            h = maxSize->height;
        }
    }
    // The division above can round a thin side down to 0, as with 4000x1 limited to a width of
    // 100, and a zero side would give an empty buffer.
    CV::PixelBuffer copy = CV::PixelBufferPool(std::max(1u, w), std::max(1u, h), source.GetPixelFormat()).MakeBuffer();
    if (!copy)
        return {};
    if (copy.GetWidth() == source.GetWidth() && copy.GetHeight() == source.GetHeight()) {
        // Same size and format: the planes are laid out alike.
        for (size_t i = 0; i < std::max<size_t>(1, source.GetPlaneCount()); ++i)
            for (uint32_t y = 0; y < source.GetHeightOfPlane(i); ++y)
                std::memcpy(copy.GetBaseAddress(i) + y * copy.GetBytesPerRow(i),
                            source.GetBaseAddress(i) + y * source.GetBytesPerRow(i),
                            std::min(copy.GetBytesPerRow(i), source.GetBytesPerRow(i)));
    } else {
        EncodeScaleBuffer(source, copy);
    }
    CV::PropagateAttachments(source, copy);
    return copy;
}

void RGBConverter::EncodeScaleBuffer(const CV::PixelBuffer& source, CV::PixelBuffer& target)
{
    // Premultiplied pixels filter without fringes; floats keep 16-bit and float sources whole.
    const RgbLayout* from = RgbLayoutOf(source.GetPixelFormat());
    const RgbLayout* layout = RgbLayoutOf(target.GetPixelFormat());
    if (!from || !layout)
        return;
    MetalTexture out(target.GetWidth(), target.GetHeight(), Metal::PixelFormat::RGBA32Float);
    // The callback decodes a source row on request, so no full float copy of the source is made
    // here.
    Metal::MetalScale::Encode(
        source.GetWidth(), source.GetHeight(),
        [&](uint32_t y, float* rgba) { ReadRgbRow(source, *from, y, rgba); }, out);
    // Clamping and rounding to the target's component type happen only now, after filtering in
    // float.
    for (uint32_t y = 0; y < target.GetHeight(); ++y)
        WriteRgbRow(out.Row(y), *layout, target, y);
}

// The order matters. Scaling comes before alpha is divided out, so hidden colour in transparent
// pixels does not bleed into neighbours. The division comes before the change of format because it
// magnifies rounding: colour 0.01 under alpha 0.02 held in 8 bits is 3 over 5, giving 0.6 instead
// of 0.5.
MetalTexture::SP RGBConverter::EncodeConvertToRGBA(const CV::PixelBuffer& source, const FrameSize& size,
                                                   Metal::PixelFormat format)
{
    MetalTexture::SP texture = ReadTexture(source, Metal::PixelFormat::RGBA32Float);
    if (!texture)
        return {};
    if (texture->GetWidth() != size.width || texture->GetHeight() != size.height) {
        auto scaled = std::make_shared<MetalTexture>(size.width, size.height, Metal::PixelFormat::RGBA32Float);
        Metal::MetalScale::Encode(*texture, *scaled);
        // Every new texture on this path needs the attachments handed on, or the colour conversion
        // at the end would not know its starting space.
        scaled->PropagateAttachmentsFrom(*texture);
        texture = scaled;
    }
    Unpremultiply(*texture);
    auto target = std::make_shared<MetalTexture>(size.width, size.height, format);
    // The sizes are equal here, so this pass serves to change the pixel format.
    Metal::MetalScale::Encode(*texture, *target);
    target->PropagateAttachmentsFrom(*texture);
    return EncodeConvertColorSpace(target);
}

MetalTexture::SP RGBConverter::EncodeConvertColorSpace(MetalTexture::SP texture)
{
    std::optional<ColorSpace> requested;
    std::optional<ColorConversion> conversion;
    {
        // The mutex is not recursive, so callers must not hold m_lock. The request and the
        // conversion are copied out under it, and the pixel work then runs unlocked while another
        // thread may change the settings.
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_colorSpace)
            return texture;
        // Built from the first texture's attachments and kept until SetupColorConversion, so later
        // sources are converted as if they had the same primaries and transfer function.
        if (!m_colorConversion) {
            const auto from = RGBColorSpace::FromNames(texture->GetAttachment(CV::kColorPrimariesKey),
                                                       texture->GetAttachment(CV::kTransferFunctionKey));
            const auto to = RGBColorSpace::FromCodePoints(m_colorSpace->primaries, m_colorSpace->transfer);
            if (!from || !to) {
                // A space that cannot be converted to (or from) drops the request.
                m_colorSpace.reset();
                return texture;
            }
            m_colorConversion.emplace(*from, *to);
        }
        requested = m_colorSpace;
        conversion = m_colorConversion;
    }
    auto target = std::make_shared<MetalTexture>(*texture);
    conversion->Apply(*target);
    // The pixels are now in the requested space, so the texture's label must change with them.
    target->SetColorSpace(*requested);
    return target;
}

std::shared_ptr<ConvertTo420Yp8Cb8Cr8> RGBConverter::GetRGBToYp8Cb8Cr8Converter(const std::string& matrix,
                                                                                 BufferType kind)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Straight from the source would leave the requested colour space out.
    if (kind == BufferType::Source && m_colorSpace)
        return {};
    // The matrix counts only for the call that creates the converter; later calls get the cached
    // one whatever they pass. Shared ownership keeps it alive for a running conversion if
    // SetupColorConversion drops it meanwhile.
    if (!m_converter)
        m_converter = ConvertTo420Yp8Cb8Cr8::Create(matrix);
    return m_converter;
}

// Tries up to three conversions and keeps the first frame it gets. Each failure is a null result
// that leads to the next attempt, and null is returned when all of them fail.
IDataVideo::SP RGBConverter::MakeFrameFF(const CV::PixelBuffer& source, const Conf::FrameInfo& info)
{
    if (!source)
        return {};
    IDataVideo::SP frame;
    // When alpha is wanted, only "BGRA" goes to the converter directly; other formats start with
    // the RGBA copy.
    if (!WithAlpha() || source.GetPixelFormat() == FourCC("BGRA")) {
        if (auto converter = GetRGBToYp8Cb8Cr8Converter(source.GetYCbCrMatrix(), BufferType::Source))
            frame = converter->Convert(source, info.aspectX, info.aspectY, FrameAlpha(WithAlpha()));
    }
    if (!frame) {
        MetalTexture::SP rgba = EncodeConvertToRGBA(source, FrameSize{source.GetWidth(), source.GetHeight()},
                                                    Metal::PixelFormat::BGRA8Unorm);
        if (rgba) {
            // EncodeConvertToRGBA has already divided out alpha, so the converter is told the
            // pixels are not premultiplied.
            if (auto converter = GetRGBToYp8Cb8Cr8Converter(rgba->GetYCbCrMatrix(), BufferType::Intermediate))
                frame = converter->Convert(rgba->MakePixelBuffer(), info.aspectX, info.aspectY,
                                           WithAlpha() ? MPS::AlphaType::NonPremultiplied
                                                       : MPS::AlphaType::AlphaIsOne);
        }
    }
    if (!frame)
        frame = ConvertPlanar(source, info);
    // The conversions above work at the source's size, so a different requested size is met by
    // cropping, not by scaling.
    if (frame && frame->GetFrameInfo() != info)
        frame = Cut(frame, info);
    return frame;
}

// Last resort of MakeFrameFF: runs the planar kernel on a texture in the converter's own
// intermediate format.
IDataVideo::SP RGBConverter::ConvertPlanar(const CV::PixelBuffer& source, const Conf::FrameInfo& info)
{
    MetalTexture::SP rgba =
        EncodeConvertToRGBA(source, FrameSize{source.GetWidth(), source.GetHeight()}, m_intermediate);
    if (!rgba)
        return {};
    KernelParams block;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Derived from the first texture's matrix and then reused; the copy lets the kernel run
        // without the lock.
        if (!m_planarBlock)
            m_planarBlock = MakePlanarParams(rgba->GetYCbCrMatrix());
        block = *m_planarBlock;
    }
    // Planes of this call's own frame: concurrent conversions never share them.
    IDataVideo::SP frame = DataVideoFF::Create(WithAlpha() ? s_pixFmtFFWithAlpha : s_pixFmtFF,
                                               Conf::FrameInfo{rgba->GetWidth(), rgba->GetHeight(), info.aspectX,
                                                               info.aspectY});
    if (!frame)
        return {};
    // A frame without alpha has three planes to fill, and the null fourth entry tells the kernel
    // so.
    uint8_t* planes[4] = {frame->GetPlanes()[0], frame->GetPlanes()[1], frame->GetPlanes()[2],
                          WithAlpha() ? frame->GetPlanes()[3] : nullptr};
    RGBAToYpCbCrPlanar(block, *rgba, planes, frame->GetLineSizes());
    SetColour(frame, *rgba);
    return frame;
}

// Returns before any pixel is converted. Null comes back when the frame cannot be created or the
// source is empty.
IDataVideo::SP RGBConverter::MakeFrameOGL(const CV::PixelBuffer& source, const Conf::FrameInfo& info)
{
    const bool alpha = WithAlpha();
    Ogl::DataVideoOGL::SP frame = Ogl::DataVideoOGL::Create(alpha ? s_pixFmtOGLWithAlpha : s_pixFmtOGL, info);
    if (!frame || !source)
        return {};
    // The task holds the converter and the buffer until it has drawn the frame.
    const boost::intrusive_ptr<RGBConverter> self(this);
    frame->AttachTask([self, source, alpha](const IDataVideo& pixels) {
        // The size comes from the frame being drawn, so here the source is scaled to the requested
        // size where MakeFrameFF would crop it.
        const Conf::FrameInfo size = pixels.GetFrameInfo();
        MetalTexture::SP rgba =
            self->EncodeConvertToRGBA(source, FrameSize{size.width, size.height}, self->m_intermediate);
        if (!rgba)
            return;
        const int channels = alpha ? 4 : 3;
        for (uint32_t y = 0; y < size.height; ++y) {
            const float* in = rgba->Row(y);
            // The signed cast keeps a negative line size working: in 32-bit unsigned arithmetic,
            // row 1 at -64 would become an offset of 4294967232.
            uint8_t* out = pixels.GetPlanes()[0] + ptrdiff_t(y) * pixels.GetLineSizes()[0];
            // Textures have four floats a pixel, the output 3 or 4 bytes. Without alpha, green of
            // pixel 2 goes from in[9] to out[7].
            for (uint32_t x = 0; x < size.width; ++x)
                for (int c = 0; c < channels; ++c)
                    out[channels * x + c] = Byte(in[4 * x + c]);
        }
    });
    return frame;
}

// The cached objects depend on the colour space in force when they were made, so all of them go in
// the same locked step and are rebuilt on next use. An empty optional switches the conversion off.
void RGBConverter::SetupColorConversion(const std::optional<ColorSpace>& colorSpace)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_colorSpace = colorSpace;
    m_planarBlock.reset();
    m_converter.reset();
    m_colorConversion.reset();
}

}  // namespace Tavrin::Proc
