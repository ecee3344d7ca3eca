#pragma once
// The pixel format a video encoder is fed and whether frames in it need even sides. The
// converter decides here, and so does the size estimate, so a row shows the frame the file gets.
#include <string>

struct AVCodec;

namespace Tavrin::Engine {

// FFmpeg's name of the format: the asked one, else the encoder's closest to the source's
// (its first when the source's is unknown), else the source's. Empty for GIF, which is given a
// palette, and for an asked name FFmpeg does not know.
std::string EncoderPixelFormat(const AVCodec& encoder, const std::string& requested, const std::string& source);

// Subsampled chroma takes whole chroma samples only, so such frames are rounded up to even
// sides; false for an empty or unknown name.
bool NeedsEvenSize(const std::string& pixelFormat);

}  // namespace Tavrin::Engine
