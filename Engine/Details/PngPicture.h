#pragma once
// The PNG pictures most files are (8- or 16-bit grey, grey with alpha, RGB or RGBA, not
// interlaced, without a transparency chunk) decoded in one pass: libdeflate inflates all the
// image data at once, several times faster than the row-by-row zlib inflate of libavcodec's
// decoder, and the rows are unfiltered where they were inflated. The picture and what it
// tells of the stream are what libavcodec's decoder gives. Every other PNG, and every fault,
// is left to that decoder.
#include "Engine/Details/AvHelpers.h"

#include <cstddef>
#include <cstdint>

namespace Tavrin::Engine::Details {

struct PngPicture {
    FramePtr frame;                 // null: not a picture of that kind, or not decodable here
    AVRational sampleAspect{0, 1};  // as libavcodec reads the pHYs chunk
};

// data: a whole PNG file. Throws std::bad_alloc.
PngPicture DecodeCommonPng(const std::uint8_t* data, std::size_t size);

}  // namespace Tavrin::Engine::Details
