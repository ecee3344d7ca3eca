#pragma once
// The way back from OpenGL frames to pixel buffers.
#include "Core/Exception.h"
#include "Proc/IDataVideo.h"
#include "Proc/PixelFormats/PixelBuffer.h"

#include <array>

namespace Tavrin::Proc::CV {

TAVRIN_DECLARE_EXCEPTION(Exception, ::Tavrin::Exception);

// Carries out the frame's pending drawing, then draws it with premultiplied alpha into the
// target (an RGB-family buffer; resampled to its size) and returns when that is done. Throws
// CV::Exception "Failed to convert to Core Video pixel buffer" for a missing or in-memory frame
// or a target outside the RGB family. The pair is the drawing's own and is not needed here.
void CopyOgl2PixelBuffer(const PixelBuffer& target, const boost::intrusive_ptr<const IDataVideo>& frame,
                         const std::array<int32_t, 2>& pair);

}  // namespace Tavrin::Proc::CV
