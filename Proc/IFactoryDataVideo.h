#pragma once
// Makes engine frames with their own pixel memory.
#include "Proc/IDataVideo.h"

#include <memory>

namespace Tavrin::Proc {

class IFactoryDataVideo {
public:
    virtual ~IFactoryDataVideo() = default;
    // A frame of the given FFmpeg pixel format and size; the pixels are not cleared.
    virtual IDataVideo::SP CreateDataVideo(int32_t format, const Conf::FrameInfo& info) = 0;
};

// The factory of in-memory frames (DataVideoFF).
std::unique_ptr<IFactoryDataVideo> CreateFactoryDataVideoFF();

// Number of planes of a frame's pixel format (1 for packed formats, 0 for an unknown one).
int GetPlanesCount(const IDataVideo& frame);

}  // namespace Tavrin::Proc
