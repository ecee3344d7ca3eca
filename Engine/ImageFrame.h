#pragma once
// A picture held as an engine frame (RGBA, FFmpeg's AV_PIX_FMT_RGBA), for the records
// that lay an image over the video.
#include "Proc/IDataVideo.h"

#include <QImage>

namespace Tavrin::Engine {

// A deep copy of the image; a null image gives a null frame.
Proc::IDataVideo::SP MakeImageFrame(const QImage& image);

}  // namespace Tavrin::Engine
