/*
 * Presents a QImage as an engine video frame: the picture is converted to RGBA8888 and copied
 * once, and the frame then hands out pointers into that copy, which stay valid as long as the
 * frame object lives.
 */
#include "Engine/ImageFrame.h"

#include "Core/RefCountable.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace Tavrin::Engine {
namespace {

class ImageFrame : public RefCountImpl<Proc::IDataVideo> {
public:
    explicit ImageFrame(const QImage& image) : m_image(image.convertToFormat(QImage::Format_RGBA8888))
    {
        m_image.detach();  // our own pixels: the caller's image may change later
        m_planes[0] = m_image.bits();
        m_lineSizes[0] = static_cast<int32_t>(m_image.bytesPerLine());
    }
    int32_t GetFormat() const override { return AV_PIX_FMT_RGBA; }
    Conf::FrameInfo GetFrameInfo() const override
    {
        return {static_cast<uint32_t>(m_image.width()), static_cast<uint32_t>(m_image.height()), 1, 1};
    }
    uint8_t* const* GetPlanes() const override { return m_planes; }
    const int32_t* GetLineSizes() const override { return m_lineSizes; }

private:
    QImage m_image;
    // RGBA is packed into one plane, so entry 0 alone is set; the rest stay null with a line size
    // of 0.
    uint8_t* m_planes[MAX_PLANES] = {};
    int32_t m_lineSizes[MAX_PLANES] = {};
};

}  // namespace

Proc::IDataVideo::SP MakeImageFrame(const QImage& image)
{
    if (image.isNull())
        return {};
    return Proc::IDataVideo::SP(new ImageFrame(image));
}

}  // namespace Tavrin::Engine
