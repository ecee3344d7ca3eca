#pragma once
// Decode buffers of still pictures, kept by each thread from one picture to the next. A
// fresh 6 MB buffer for every picture a thread decodes is one the allocator often maps anew,
// and faulting in its pages can cost more than decoding the picture. The kept buffer is zeroed
// before a decoder gets it again, as libavcodec's own buffers are, so a damaged picture never
// shows an earlier picture's pixels; a fresh buffer comes zeroed from the system, its pages
// untouched until a decoder writes them.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Tavrin::Engine::Details {

// An AVCodecContext::get_buffer2 for decoders of one picture. Formats with a palette,
// hardware frames and decoders that cannot take our buffers get libavcodec's own.
int GetKeptPictureBuffer(AVCodecContext* ctx, AVFrame* frame, int flags);

// The thread's kept bytes, at least `size` of them, zeroed if asked (a caller that does not
// ask writes every byte it hands on). Null when out of memory.
AVBufferRef* KeptPictureBytes(std::size_t size, bool zeroed);

// Larger pictures are rare: a thread keeps no more than this between pictures, in a buffer or
// in a vector of its own.
inline constexpr std::size_t kLargestKeptBytes = std::size_t{16} << 20;

// The most pixels a still picture may have to be decoded (16384 x 8192): a decoder allocates
// the whole picture from its header, before it knows whether the data can fill it.
inline constexpr std::int64_t kLargestStillPicturePixels = std::int64_t{1} << 27;

// Frees a thread's kept vector once it has grown past what is kept.
void LetGoIfLarge(std::vector<std::uint8_t>& kept);

}  // namespace Tavrin::Engine::Details
