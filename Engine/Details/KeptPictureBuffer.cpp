#include "Engine/Details/KeptPictureBuffer.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Tavrin::Engine::Details {
namespace {

// What libavcodec pads every plane with and aligns it to, for its SIMD code.
constexpr std::size_t kAlign = 64;
constexpr std::size_t kPadding = 16 + kAlign - 1;

void FreeFromCalloc(void* block, std::uint8_t*)
{
    std::free(block);
}

// Zeroed bytes aligned for libavcodec. calloc leaves the pages of a fresh mapping as they come
// from the system, zero and untouched, where av_buffer_allocz writes every one of them: a
// picture whose data fills a few rows costs only those rows.
AVBufferRef* FreshZeroedBytes(std::size_t size)
{
    if (size > SIZE_MAX - kAlign)
        return nullptr;
    void* block = std::calloc(1, size + kAlign);
    if (!block)
        return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(block);
    auto* data = static_cast<std::uint8_t*>(block) + (kAlign - base % kAlign) % kAlign;
    AVBufferRef* buffer = av_buffer_create(data, size, FreeFromCalloc, block, 0);
    if (!buffer)
        std::free(block);
    return buffer;
}

struct KeptBuffer {
    AVBufferRef* buffer = nullptr;
    ~KeptBuffer() { av_buffer_unref(&buffer); }
};

std::size_t AlignUp(std::size_t n)
{
    return (n + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

// The thread's kept buffer when no frame holds it any more and it is not far larger than
// asked, else a new one, which is kept in its place.
AVBufferRef* KeptPictureBytes(std::size_t size, bool zeroed)
{
    thread_local KeptBuffer kept;
    AVBufferRef*& b = kept.buffer;
    const bool reusable = b && av_buffer_is_writable(b) && b->size >= size && b->size <= 2 * size;
    if (!reusable) {
        av_buffer_unref(&b);
        AVBufferRef* fresh = FreshZeroedBytes(size);
        if (!fresh || size > kLargestKeptBytes)
            return fresh;
        b = fresh;
        return av_buffer_ref(b);
    }
    if (zeroed)
        std::memset(b->data, 0, size);
    return av_buffer_ref(b);
}

void LetGoIfLarge(std::vector<std::uint8_t>& kept)
{
    if (kept.capacity() > kLargestKeptBytes)
        std::vector<std::uint8_t>().swap(kept);
}

int GetKeptPictureBuffer(AVCodecContext* ctx, AVFrame* frame, int flags)
{
    const auto format = static_cast<AVPixelFormat>(frame->format);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    if (ctx->codec_type != AVMEDIA_TYPE_VIDEO || !ctx->codec || !(ctx->codec->capabilities & AV_CODEC_CAP_DR1) || !desc
        || (desc->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL)) || ctx->hw_frames_ctx || frame->width <= 0
        || frame->height <= 0)
        return avcodec_default_get_buffer2(ctx, frame, flags);

    // The sizes libavcodec's own buffers would have: dimensions as the decoder needs them,
    // widened until every line size meets the alignment it asks for.
    int w = frame->width;
    int h = frame->height;
    int lineAlign[AV_NUM_DATA_POINTERS] = {};
    avcodec_align_dimensions2(ctx, &w, &h, lineAlign);
    int linesize[4] = {};
    for (;;) {
        if (av_image_fill_linesizes(linesize, format, w) < 0)
            return AVERROR(EINVAL);
        bool aligned = true;
        for (int p = 0; p < 4; ++p)
            aligned = aligned && (lineAlign[p] <= 0 || linesize[p] % lineAlign[p] == 0);
        if (aligned)
            break;
        w += w & ~(w - 1);
    }
    const std::array<std::ptrdiff_t, 4> lines{linesize[0], linesize[1], linesize[2], linesize[3]};
    std::size_t sizes[4] = {};
    if (av_image_fill_plane_sizes(sizes, format, h, lines.data()) < 0)
        return AVERROR(EINVAL);
    std::size_t total = 0;
    std::array<std::size_t, 4> offset{};
    for (int p = 0; p < 4 && sizes[p]; ++p) {
        offset[static_cast<std::size_t>(p)] = total;
        total += AlignUp(sizes[p] + kPadding);
    }
    // One spare alignment unit, so the first plane can start aligned.
    AVBufferRef* buffer = KeptPictureBytes(total + kAlign, true);
    if (!buffer)
        return AVERROR(ENOMEM);
    const auto base = reinterpret_cast<std::uintptr_t>(buffer->data);
    std::uint8_t* start = buffer->data + (AlignUp(base) - base);
    for (int p = 0; p < 4; ++p) {
        frame->data[p] = sizes[p] ? start + offset[static_cast<std::size_t>(p)] : nullptr;
        frame->linesize[p] = sizes[p] ? linesize[p] : 0;
    }
    frame->buf[0] = buffer;
    frame->extended_data = frame->data;
    return 0;
}

}  // namespace Tavrin::Engine::Details
