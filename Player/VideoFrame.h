#pragma once
// One picture for the video window: RGBA (or BGRA for overlays) pixels held by a libav
// frame, shared without copying between the engine and the renderer. Immutable.
#include <QImage>

#include <cstdint>
#include <memory>

struct AVFrame;

namespace Tavrin::Player {

class VideoFrame {
public:
    // Takes a new reference to the frame's data; the frame must be AV_PIX_FMT_RGBA or
    // AV_PIX_FMT_BGRA. ptsUs and durationUs are in the view's time.
    VideoFrame(const AVFrame* frame, int64_t ptsUs, int64_t durationUs);
    ~VideoFrame();
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    // A copy of the image's pixels in a frame of pixel format 28 (AV_PIX_FMT_BGRA), the
    // byte order of QImage::Format_ARGB32 on little-endian; other formats are converted.
    static std::shared_ptr<const VideoFrame> FromImage(const QImage& image);

    int Width() const;
    int Height() const;
    int PixelFormat() const;  // AVPixelFormat
    int64_t PtsUs() const { return m_ptsUs; }
    int64_t DurationUs() const { return m_durationUs; }
    // The pixel aspect ratio as num/den (1 when square or unknown).
    double PixelAspect() const;
    // An image over the frame's pixels, valid while this frame lives.
    QImage Image() const;
    const AVFrame* Frame() const { return m_frame; }

private:
    AVFrame* m_frame;
    int64_t m_ptsUs;
    int64_t m_durationUs;
};

using VideoFramePtr = std::shared_ptr<const VideoFrame>;

}  // namespace Tavrin::Player
