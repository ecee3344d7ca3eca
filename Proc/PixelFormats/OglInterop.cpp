/*
 * Draws an OpenGL frame into a pixel buffer of an RGB format, scaling it to the buffer's size. The
 * frame's pending task runs first, then its bytes become premultiplied floats, which are resampled
 * and written out row by row.
 */
#include "Proc/PixelFormats/OglInterop.h"

#include "Proc/PixelFormats/DataVideoOGL.h"
#include "Proc/PixelFormats/MetalScale.h"
#include "Proc/PixelFormats/MetalTexture.h"
#include "Proc/PixelFormats/RGBLayouts.h"

namespace Tavrin::Proc::CV {

void CopyOgl2PixelBuffer(const PixelBuffer& target, const boost::intrusive_ptr<const IDataVideo>& frame,
                         const std::array<int32_t, 2>& /*pair*/)
{
    // A null frame also casts to null, so it ends in the same exception as a frame of another
    // type.
    const auto* ogl = dynamic_cast<const Ogl::DataVideoOGL*>(frame.get());
    const RgbLayout* layout = RgbLayoutOf(target.GetPixelFormat());
    if (!ogl || !layout)
        TAVRIN_THROW(Exception, "Failed to convert to Core Video pixel buffer");
    ogl->Execute();

    const Conf::FrameInfo info = ogl->GetFrameInfo();
    const int channels = ogl->GetFormat() == 26 ? 4 : 3;
    Metal::MetalTexture picture(info.width, info.height, Metal::PixelFormat::RGBA32Float);
    for (uint32_t y = 0; y < info.height; ++y) {
        // The signed offset keeps a negative line size working.
        const uint8_t* in = ogl->GetPlanes()[0] + ptrdiff_t(y) * ogl->GetLineSizes()[0];
        float* out = picture.Row(y);
        for (uint32_t x = 0; x < info.width; ++x) {
            // Colour is premultiplied before scaling, so transparent pixels do not bleed into
            // their neighbours: byte 200 at alpha 128 gives about 0.394.
            const float a = channels == 4 ? in[4 * x + 3] / 255.0f : 1.0f;
            for (int c = 0; c < 3; ++c)
                out[4 * x + c] = in[channels * x + c] / 255.0f * a;
            out[4 * x + 3] = a;
        }
    }
    Metal::MetalTexture drawn(target.GetWidth(), target.GetHeight(), Metal::PixelFormat::RGBA32Float);
    Metal::MetalScale::Encode(picture, drawn);
    PixelBuffer into = target;
    for (uint32_t y = 0; y < into.GetHeight(); ++y)
        WriteRgbRow(drawn.Row(y), *layout, into, y);
}

}  // namespace Tavrin::Proc::CV
