// Feeds arbitrary bytes to the one-pass PNG decoder, with libavcodec's PNG decoder as the second
// opinion. A picture the one-pass decoder takes must be one libavcodec decodes, to the same
// format, size, pixel aspect and pixels, unless zlib itself refuses the image data that libdeflate
// inflated; a header that asks for more than can be had is never decoded, and libavcodec is not
// asked either (the loader refuses such files). Any other difference aborts, as do crashes and
// sanitizer reports.
#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/KeptPictureBuffer.h"
#include "Engine/Details/PngPicture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Tavrin::Engine::Details;

namespace {

std::uint32_t Be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Whether zlib, which libavcodec inflates with, reports no error in the file's image data, read
// as libavcodec reads it. libdeflate takes a few streams that break the deflate format yet still
// match their checksum (code lengths running past their count, more symbols than the format
// has); no encoder writes them, and they are the inflater's difference, not the parser's.
bool ZlibTakesImageData(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> joined;
    for (std::size_t pos = 8; pos + 12 <= size;) {
        const std::uint32_t length = Be32(data + pos);
        if (length > size - pos - 12)
            break;
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0)
            joined.insert(joined.end(), data + pos + 8, data + pos + 8 + length);
        if (std::memcmp(data + pos + 4, "IEND", 4) == 0)
            break;
        pos += 12 + std::size_t{length};
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        std::abort();
    std::vector<std::uint8_t> scratch(1 << 16);
    z.next_in = joined.data();
    z.avail_in = static_cast<uInt>(joined.size());
    int ret = Z_OK;
    while (z.avail_in > 0 && ret == Z_OK) {
        z.next_out = scratch.data();
        z.avail_out = static_cast<uInt>(scratch.size());
        ret = inflate(&z, Z_PARTIAL_FLUSH);
    }
    inflateEnd(&z);
    return ret == Z_OK || ret == Z_STREAM_END;
}

[[noreturn]] void Disagree(const char* what)
{
    std::fprintf(stderr, "one-pass PNG decode disagrees with libavcodec: %s\n", what);
    std::abort();
}

FramePtr DecodeWithLibavcodec(const std::uint8_t* data, std::size_t size)
{
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_PNG);
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec)
        return nullptr;
    dec->thread_count = 1;
    dec->max_pixels = kLargestStillPicturePixels;
    if (avcodec_open2(dec.get(), codec, nullptr) < 0)
        return nullptr;
    PacketPtr pkt = MakePacket();
    if (av_new_packet(pkt.get(), static_cast<int>(size)) < 0)
        return nullptr;
    std::memcpy(pkt->data, data, size);
    FramePtr frame = MakeFrame();
    if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || avcodec_receive_frame(dec.get(), frame.get()) < 0)
        return nullptr;
    // The pixel aspect lives in the context; the frame carries it from there.
    frame->sample_aspect_ratio = dec->sample_aspect_ratio;
    return frame;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (std::size_t{1} << 24))
        return 0;
    const std::optional<PngDemand> demand = ReadPngDemand(data, size);
    const FramePtr ours = DecodeCommonPng(data, size);
    if (demand && (demand->tooLarge || demand->unfillable)) {
        if (ours)
            Disagree("decoded a picture its header cannot have");
        return 0;
    }
    if (!ours)
        return 0;  // left to libavcodec
    const FramePtr theirs = DecodeWithLibavcodec(data, size);
    if (!theirs) {
        if (!ZlibTakesImageData(data, size))
            return 0;
        Disagree("decoded a picture libavcodec refuses");
    }
    if (ours->format != theirs->format || ours->width != theirs->width || ours->height != theirs->height)
        Disagree("format or size");
    if (ours->sample_aspect_ratio.num != theirs->sample_aspect_ratio.num
        || ours->sample_aspect_ratio.den != theirs->sample_aspect_ratio.den)
        Disagree("pixel aspect");
    const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(ours->format), ours->width, 0);
    for (int y = 0; y < ours->height; ++y)
        if (std::memcmp(ours->data[0] + static_cast<std::ptrdiff_t>(y) * ours->linesize[0],
                        theirs->data[0] + static_cast<std::ptrdiff_t>(y) * theirs->linesize[0], static_cast<std::size_t>(bytes))
            != 0)
            Disagree("pixels");
    return 0;
}
