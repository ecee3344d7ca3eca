/*
 * Allocates engine frames as FFmpeg AVFrames and gives access to their planes. A DataVideoFF owns
 * its AVFrame from construction until the destructor frees it. The Create overload that takes
 * planes builds on the plain one and then copies the pixels in, while the factory just forwards to
 * the plain one.
 */
#include "Proc/DataVideoFF.h"

#include "Proc/IFactoryDataVideo.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Proc {

namespace {

class FactoryDataVideoFF : public IFactoryDataVideo {
public:
    IDataVideo::SP CreateDataVideo(int32_t format, const Conf::FrameInfo& info) override
    {
        return DataVideoFF::Create(format, info);
    }
};

}  // namespace

// Takes ownership of the frame. The line sizes are copied once here, so the AVFrame must already
// have its buffers and must not be given others later.
DataVideoFF::DataVideoFF(AVFrame* frame, const Conf::FrameInfo& info) : m_frame(frame), m_info(info)
{
    for (int i = 0; i < MAX_PLANES && i < AV_NUM_DATA_POINTERS; ++i)
        m_lineSizes[i] = frame->linesize[i];
}

DataVideoFF::~DataVideoFF()
{
    av_frame_free(&m_frame);
}

IDataVideo::SP DataVideoFF::Create(int32_t format, const Conf::FrameInfo& info)
{
    if (!av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format)) || info.width == 0 || info.height == 0)
        return {};
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return {};
    frame->format = format;
    frame->width = static_cast<int>(info.width);
    frame->height = static_cast<int>(info.height);
    // Lines are padded to a multiple of 32 bytes, so step through rows by the line size, not by
    // the width.
    if (av_frame_get_buffer(frame, 32) < 0) {
        av_frame_free(&frame);
        return {};
    }
    return SP(new DataVideoFF(frame, info));
}

IDataVideo::SP DataVideoFF::Create(int32_t format, uint32_t width, uint32_t height, uint32_t aspectX,
                                   uint32_t aspectY, const uint8_t* const* planes, const int32_t* lineSizes)
{
    SP frame = Create(format, Conf::FrameInfo{width, height, aspectX, aspectY});
    if (!frame)
        return {};
    const AVFrame* f = static_cast<DataVideoFF*>(frame.get())->m_frame;
    int srcLines[4] = {};
    const uint8_t* src[4] = {};
    const int count = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(format));
    // Just the planes the format has are read from the caller's arrays; the remaining entries stay
    // null.
    for (int i = 0; i < count && i < 4; ++i) {
        src[i] = planes[i];
        srcLines[i] = lineSizes[i];
    }
    av_image_copy(const_cast<uint8_t**>(f->data), const_cast<int*>(f->linesize), src, srcLines,
                  static_cast<AVPixelFormat>(format), f->width, f->height);
    return frame;
}

int32_t DataVideoFF::GetFormat() const
{
    return m_frame->format;
}

uint8_t* const* DataVideoFF::GetPlanes() const
{
    static_assert(AV_NUM_DATA_POINTERS == IDataVideo::MAX_PLANES);
    return m_frame->data;
}

const int32_t* DataVideoFF::GetLineSizes() const
{
    return m_lineSizes;
}

std::unique_ptr<IFactoryDataVideo> CreateFactoryDataVideoFF()
{
    return std::make_unique<FactoryDataVideoFF>();
}

int GetPlanesCount(const IDataVideo& frame)
{
    // FFmpeg answers an unknown format with a negative error code, which becomes 0 here.
    const int n = av_pix_fmt_count_planes(static_cast<AVPixelFormat>(frame.GetFormat()));
    return n < 0 ? 0 : n;
}

}  // namespace Tavrin::Proc
