/*
 * Picks the pixel format name for an encoder from a request, the encoder's list and the source,
 * and tells from a name whether frames need even sides.
 */
#include "Engine/EncoderPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine {

std::string EncoderPixelFormat(const AVCodec& encoder, const std::string& requested, const std::string& source)
{
    if (encoder.id == AV_CODEC_ID_GIF)
        return {};
    if (!requested.empty())
        return av_get_pix_fmt(requested.c_str()) == AV_PIX_FMT_NONE ? std::string() : requested;
    const AVPixelFormat from = source.empty() ? AV_PIX_FMT_NONE : av_get_pix_fmt(source.c_str());
    // An encoder without a list states no preference, so a known source format passes through
    // unchanged.
    if (!encoder.pix_fmts)
        return from == AV_PIX_FMT_NONE ? std::string() : source;
    // The 0 says the source's alpha is not used, so losing it does not count against a candidate.
    AVPixelFormat best = from == AV_PIX_FMT_NONE ? encoder.pix_fmts[0]
                                                 : avcodec_find_best_pix_fmt_of_list(encoder.pix_fmts, from, 0, nullptr);
    if (encoder.id == AV_CODEC_ID_MJPEG) {
        // JPEG files are full range.
        if (best == AV_PIX_FMT_YUV420P)
            best = AV_PIX_FMT_YUVJ420P;
        else if (best == AV_PIX_FMT_YUV422P)
            best = AV_PIX_FMT_YUVJ422P;
        else if (best == AV_PIX_FMT_YUV444P)
            best = AV_PIX_FMT_YUVJ444P;
    }
    const char* name = av_get_pix_fmt_name(best);
    return name ? name : std::string();
}

bool NeedsEvenSize(const std::string& pixelFormat)
{
    const AVPixFmtDescriptor* d = pixelFormat.empty() ? nullptr : av_pix_fmt_desc_get(av_get_pix_fmt(pixelFormat.c_str()));
    // For example, yuv420p halves both sides, yuv422p only the width and yuv444p neither.
    return d && (d->log2_chroma_w || d->log2_chroma_h);
}

}  // namespace Tavrin::Engine
