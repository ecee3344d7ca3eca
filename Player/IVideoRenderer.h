#pragma once
// Where the engine hands its pictures. Called on the engine's presentation thread; an
// implementation keeps the call short (store the frame, ask for a repaint).
#include "Player/VideoFrame.h"

namespace Tavrin::Player {

class IVideoRenderer {
public:
    virtual ~IVideoRenderer() = default;
    // A null frame clears the picture.
    virtual void DisplayImage(const VideoFramePtr& frame) = 0;
    // Drawn over the video, scaled like it, until replaced; null removes it.
    virtual void DisplayOverlayImage(const VideoFramePtr& frame, int alignment) = 0;
    // The size of the pictures that follow.
    virtual void PrepareForRender(int width, int height) = 0;
};

}  // namespace Tavrin::Player
