#include "Engine/HdrOutput.h"

#include "Engine/EncoderPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavutil/pixdesc.h>
}

namespace Tavrin::Engine {
namespace {

bool CarriesHdr(AVCodecID codec)
{
    return codec == AV_CODEC_ID_HEVC || codec == AV_CODEC_ID_VP9 || codec == AV_CODEC_ID_AV1 || codec == AV_CODEC_ID_PRORES;
}

const AVPixFmtDescriptor* YuvDescriptor(const std::string& name)
{
    const AVPixFmtDescriptor* d = name.empty() ? nullptr : av_pix_fmt_desc_get(av_get_pix_fmt(name.c_str()));
    if (!d || (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM))
        || d->nb_components < 3)
        return nullptr;
    return d;
}

// zimg writes planar formats of native byte order, one plane per component.
bool ZimgWrites(const AVPixFmtDescriptor* d)
{
    if (!d || (d->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_BE)))
        return false;
    if (d->nb_components > 1 && !(d->flags & AV_PIX_FMT_FLAG_PLANAR))
        return false;
    for (int c = 0; c < d->nb_components; ++c)
        if (d->comp[c].plane != c)
            return false;
    return true;
}

std::string SdrFormat(const std::string& pixelFormat)
{
    // The J formats are full range; zimg writes limited range: swscale moves it there.
    if (pixelFormat.rfind("yuvj", 0) == 0)
        return "yuv" + pixelFormat.substr(4);
    const AVPixFmtDescriptor* d = pixelFormat.empty() ? nullptr : av_pix_fmt_desc_get(av_get_pix_fmt(pixelFormat.c_str()));
    if (ZimgWrites(d) && !(d->flags & AV_PIX_FMT_FLAG_RGB))
        return pixelFormat;
    // Packed RGB, palettes (GIF) and semi-planar YUV are made from it by swscale. Not
    // planar RGB: zimg would write it in the limited range asked for YUV.
    return "yuv444p";
}

}  // namespace

bool IsHdrTransfer(int transfer) { return transfer == AVCOL_TRC_SMPTE2084 || transfer == AVCOL_TRC_ARIB_STD_B67; }

std::string HdrKeepingFormat(const AVCodec& encoder, const VideoEncoding& video, const std::string& sourceFormat)
{
    if (video.toneMapHdr || !CarriesHdr(encoder.id))
        return {};
    const std::string chosen = EncoderPixelFormat(encoder, video.pixelFormat, sourceFormat);
    const AVPixFmtDescriptor* d = YuvDescriptor(chosen);
    if (!d)
        return {};
    if (d->comp[0].depth >= 10)
        return chosen;
    // Presets name 8-bit 4:2:0 for these codecs; HDR in 8 bits would band.
    for (const AVPixelFormat* p = encoder.pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p) {
        const AVPixFmtDescriptor* t = YuvDescriptor(av_get_pix_fmt_name(*p));
        if (t && t->comp[0].depth == 10 && t->nb_components == d->nb_components && t->log2_chroma_w == d->log2_chroma_w
            && t->log2_chroma_h == d->log2_chroma_h && !(t->flags & AV_PIX_FMT_FLAG_BE))
            return av_get_pix_fmt_name(*p);
    }
    return {};
}

AVPixelFormat ToneMappedFormat(AVPixelFormat source)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(source);
    if (!d || d->nb_components < 3 || (d->flags & AV_PIX_FMT_FLAG_RGB))
        return AV_PIX_FMT_YUV444P;
    if (d->log2_chroma_w && d->log2_chroma_h)
        return AV_PIX_FMT_YUV420P;
    return d->log2_chroma_w ? AV_PIX_FMT_YUV422P : AV_PIX_FMT_YUV444P;
}

std::string ToneMapToSdrText(const std::string& pixelFormat)
{
    static const bool zimg = avfilter_get_by_name("zscale") != nullptr;
    return ToneMapToSdrText(pixelFormat, zimg);
}

std::string ToneMapToSdrText(const std::string& pixelFormat, bool withZimg)
{
    const std::string format = SdrFormat(pixelFormat);
    if (withZimg)
        // Linear light at 100 cd/m² reference white, BT.709 primaries, Hable's curve, then
        // BT.709's transfer and matrix in limited range: the common way on the command line.
        return "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=hable:desat=0,"
               "zscale=t=bt709:m=bt709:r=tv,format=pix_fmts="
            + format;
    // Without zimg nothing linearises PQ or HLG: the curve works on the coded values and
    // colorspace takes them for BT.2020's gamma into BT.709.
    return "format=gbrpf32le,tonemap=tonemap=hable:desat=0,format=yuv444p10le,"
           "colorspace=all=bt709:iall=bt2020:range=tv:fast=0:format=yuv444p10,format=pix_fmts="
        + format;
}

}  // namespace Tavrin::Engine
