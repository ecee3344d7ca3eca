#pragma once
// Small frames with known bytes for the conversion tests.
#include "Proc/DataVideoFF.h"

#include <cstdint>
#include <functional>

namespace Tavrin::Proc::Testing {

// A packed frame of `format` whose byte i of pixel (x, y) is value(x, y, i).
inline IDataVideo::SP MakePackedFrame(int32_t format, uint32_t w, uint32_t h, int bytesPerPixel,
                                      const std::function<uint8_t(uint32_t, uint32_t, int)>& value)
{
    IDataVideo::SP frame = DataVideoFF::Create(format, Conf::FrameInfo{w, h, 1, 1});
    for (uint32_t y = 0; y < h; ++y) {
        uint8_t* row = frame->GetPlanes()[0] + static_cast<ptrdiff_t>(y) * frame->GetLineSizes()[0];
        for (uint32_t x = 0; x < w; ++x)
            for (int i = 0; i < bytesPerPixel; ++i)
                row[x * bytesPerPixel + i] = value(x, y, i);
    }
    return frame;
}

inline uint8_t PixelByte(const IDataVideo::SP& frame, uint32_t x, uint32_t y, int bytesPerPixel, int i)
{
    return frame->GetPlanes()[0][static_cast<ptrdiff_t>(y) * frame->GetLineSizes()[0] + x * bytesPerPixel + i];
}

}  // namespace Tavrin::Proc::Testing
