#pragma once
// The PNG pictures most files are (8- or 16-bit grey, grey with alpha, RGB or RGBA, not
// interlaced, without a transparency chunk) decoded in one pass: libdeflate inflates all the
// image data at once, several times faster than the row-by-row zlib inflate of libavcodec's
// decoder, and the rows are unfiltered where they were inflated. The picture and what it
// tells of the stream are what libavcodec's decoder gives. Every other PNG, and every fault,
// is left to that decoder, and so is every chunk that decoder reads and could refuse (an
// embedded colour profile is taken only when zlib inflates it here, as there). One difference
// stays: libdeflate takes a few malformed deflate streams that zlib refuses (code-length runs
// past their count, symbols the format does not have) if their output still matches its
// checksum; no encoder writes them.
#include "Engine/Details/AvHelpers.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Tavrin::Engine::Details {

// data: a whole PNG file. The frame's format, size, pixel aspect (as libavcodec reads the pHYs
// chunk) and range are what that decoder sets. Null when it is not a picture of that kind or
// cannot be decoded here, larger than kLargestStillPicturePixels, or larger than its image
// data can inflate to (nothing is allocated then). Throws std::bad_alloc.
FramePtr DecodeCommonPng(const std::uint8_t* data, std::size_t size);

// What a PNG file's header asks of a decoder, before any decoder allocates the picture.
struct PngDemand {
    std::uint32_t width = 0, height = 0;
    bool tooLarge = false;  // more pixels than kLargestStillPicturePixels
    // Not even all the bytes after the header could inflate to the picture's rows (deflate
    // grows data at most 1032 times): a forged header or a file cut down to almost nothing.
    bool unfillable = false;
};

// For a file whose first chunk is a header libavcodec's decoder takes; nullopt otherwise.
std::optional<PngDemand> ReadPngDemand(const std::uint8_t* data, std::size_t size);

}  // namespace Tavrin::Engine::Details
