#pragma once
// A video frame of the engine held in an FFmpeg frame of its own (never borrowed pixels).
#include "Core/RefCountable.h"
#include "Proc/IDataVideo.h"

struct AVFrame;

namespace Tavrin::ClientAPI::Details {

class DataVideoFrame : public RefCountImpl<Proc::IDataVideo> {
public:
    // Takes ownership of the frame; aspect 0:0 when the source gives none.
    DataVideoFrame(AVFrame* frame, std::uint32_t aspectX, std::uint32_t aspectY);
    ~DataVideoFrame() override;
    DataVideoFrame(const DataVideoFrame&) = delete;
    DataVideoFrame& operator=(const DataVideoFrame&) = delete;

    int32_t GetFormat() const override;
    Conf::FrameInfo GetFrameInfo() const override;
    uint8_t* const* GetPlanes() const override { return m_planes; }
    const int32_t* GetLineSizes() const override { return m_lineSizes; }

private:
    AVFrame* m_frame;
    std::uint32_t m_aspectX;
    std::uint32_t m_aspectY;
    uint8_t* m_planes[MAX_PLANES] = {};
    int32_t m_lineSizes[MAX_PLANES] = {};
};

}  // namespace Tavrin::ClientAPI::Details
