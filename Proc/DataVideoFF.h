#pragma once
// An in-memory engine frame over an FFmpeg AVFrame.
#include "Proc/IDataVideo.h"

struct AVFrame;

namespace Tavrin::Proc {

class DataVideoFF : public RefCountImpl<IDataVideo> {
public:
    // Allocates the planes (chroma planes of odd sizes round up, as FFmpeg lays them out).
    // Returns an empty pointer for an unknown format or an empty size.
    static SP Create(int32_t format, const Conf::FrameInfo& info);
    // Copies the planes given (line sizes in bytes) into a frame of its own.
    static SP Create(int32_t format, uint32_t width, uint32_t height, uint32_t aspectX, uint32_t aspectY,
                     const uint8_t* const* planes, const int32_t* lineSizes);

    int32_t GetFormat() const override;
    Conf::FrameInfo GetFrameInfo() const override { return m_info; }
    uint8_t* const* GetPlanes() const override;
    const int32_t* GetLineSizes() const override;

    // The frame's colour description lives here (color_primaries, color_trc, colorspace).
    AVFrame* GetAVFrame() const { return m_frame; }

private:
    DataVideoFF(AVFrame* frame, const Conf::FrameInfo& info);
    ~DataVideoFF() override;

    AVFrame* m_frame;
    Conf::FrameInfo m_info;
    int32_t m_lineSizes[MAX_PLANES] = {};
};

}  // namespace Tavrin::Proc
