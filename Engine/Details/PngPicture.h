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

// data: a whole PNG file. The frame's format, size, pixel aspect (as libavcodec reads the pHYs
// chunk) and range are what that decoder sets. Null when it is not a picture of that kind or
// cannot be decoded here. Throws std::bad_alloc.
FramePtr DecodeCommonPng(const std::uint8_t* data, std::size_t size);

}  // namespace Tavrin::Engine::Details
