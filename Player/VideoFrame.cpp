/*
 * Holds RGBA or BGRA pixels in a reference-counted libav frame. The constructor adds its own
 * reference to the data, so the caller may release its frame afterwards, and the destructor drops
 * that reference. FromImage builds such a frame from a QImage; Image goes the other way without
 * copying.
 */
#include "Player/VideoFrame.h"

#include <cstring>
#include <new>
#include <stdexcept>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace Tavrin::Player {

VideoFrame::VideoFrame(const AVFrame* frame, int64_t ptsUs, int64_t durationUs)
    : m_frame(av_frame_alloc()), m_ptsUs(ptsUs), m_durationUs(durationUs)
{
    if (!m_frame)
        throw std::bad_alloc();
    // The destructor does not run when a constructor throws, so each failure path from here on
    // frees m_frame itself.
    if (frame->format != AV_PIX_FMT_RGBA && frame->format != AV_PIX_FMT_BGRA) {
        av_frame_free(&m_frame);
        throw std::invalid_argument("a video frame must be RGBA or BGRA");
    }
    if (av_frame_ref(m_frame, frame) < 0) {
        av_frame_free(&m_frame);
        throw std::bad_alloc();
    }
}

VideoFrame::~VideoFrame() { av_frame_free(&m_frame); }

std::shared_ptr<const VideoFrame> VideoFrame::FromImage(const QImage& source)
{
    if (source.isNull())
        return nullptr;
    const QImage image = source.format() == QImage::Format_ARGB32 ? source : source.convertToFormat(QImage::Format_ARGB32);
    AVFrame* f = av_frame_alloc();
    if (!f)
        throw std::bad_alloc();
    f->format = AV_PIX_FMT_BGRA;
    f->width = image.width();
    f->height = image.height();
    if (av_frame_get_buffer(f, 0) < 0) {
        av_frame_free(&f);
        throw std::bad_alloc();
    }
    // Only the visible bytes of a row are copied, since the strides may differ: 101 pixels take
    // 404 bytes, while linesize may be padded beyond that.
    const size_t row = static_cast<size_t>(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)  // scanLine honours any stride of the image
        std::memcpy(f->data[0] + static_cast<ptrdiff_t>(y) * f->linesize[0], image.constScanLine(y), row);
    auto result = std::make_shared<const VideoFrame>(f, 0, 0);
    // Drops the local reference only; the result holds its own.
    av_frame_free(&f);
    return result;
}

int VideoFrame::Width() const { return m_frame->width; }
int VideoFrame::Height() const { return m_frame->height; }
int VideoFrame::PixelFormat() const { return m_frame->format; }

double VideoFrame::PixelAspect() const
{
    // libav marks an unknown ratio with a zero numerator, which would otherwise give 0. A ratio of
    // 16/15 gives about 1.067.
    const AVRational sar = m_frame->sample_aspect_ratio;
    return sar.num > 0 && sar.den > 0 ? static_cast<double>(sar.num) / sar.den : 1.0;
}

QImage VideoFrame::Image() const
{
    const QImage::Format format = m_frame->format == AV_PIX_FMT_BGRA ? QImage::Format_ARGB32 : QImage::Format_RGBA8888;
    return QImage(m_frame->data[0], m_frame->width, m_frame->height, m_frame->linesize[0], format);
}

}  // namespace Tavrin::Player
