/*
 * Presents an FFmpeg frame as the engine's video frame. The constructor copies the plane pointers
 * and line sizes into arrays the getters can return, while the pixels stay in the frame until the
 * destructor frees it.
 */
#include "ClientAPI/Details/DataVideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace Tavrin::ClientAPI::Details {

DataVideoFrame::DataVideoFrame(AVFrame* frame, std::uint32_t aspectX, std::uint32_t aspectY)
    : m_frame(frame), m_aspectX(aspectX), m_aspectY(aspectY)
{
    static_assert(MAX_PLANES == AV_NUM_DATA_POINTERS, "the plane table mirrors AVFrame's");
    for (int i = 0; i < MAX_PLANES; ++i) {
        // Only the pointer is copied, so m_planes is valid just as long as m_frame keeps its
        // buffers.
        m_planes[i] = m_frame->data[i];
        m_lineSizes[i] = m_frame->linesize[i];
    }
}

DataVideoFrame::~DataVideoFrame()
{
    av_frame_free(&m_frame);
}

int32_t DataVideoFrame::GetFormat() const
{
    return m_frame->format;
}

Conf::FrameInfo DataVideoFrame::GetFrameInfo() const
{
    return Conf::FrameInfo{static_cast<std::uint32_t>(m_frame->width), static_cast<std::uint32_t>(m_frame->height), m_aspectX,
                           m_aspectY};
}

}  // namespace Tavrin::ClientAPI::Details
