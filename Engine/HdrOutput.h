#pragma once
// What becomes of a high-dynamic-range source (PQ or HLG transfer) in an output: kept,
// with its tags and its mastering data, where the codec carries it in 10 bits or more;
// otherwise tone-mapped to BT.709 SDR. The converter and the output preview decide here.
#include "Engine/TranscodeJob.h"

#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodec;

namespace Tavrin::Engine {

// Whether a transfer characteristic (AVColorTransferCharacteristic) is PQ or HLG.
bool IsHdrTransfer(int transfer);

// The pixel format an HDR source is encoded in to stay HDR: the one the job and the source
// give the encoder (EncoderPixelFormat) when it has 10 bits or more, else the encoder's
// 10-bit format of the same chroma layout. Empty when the output cannot keep HDR (the codec
// cannot carry it, the encoder has no such format, or the job asks for SDR).
std::string HdrKeepingFormat(const AVCodec& encoder, const VideoEncoding& video, const std::string& sourceFormat);

// The 8-bit YUV format of the source's chroma layout: what the encoder is chosen for when
// the source is tone-mapped, as SDR comes in 8 bits.
AVPixelFormat ToneMappedFormat(AVPixelFormat source);

// Filter-graph text turning HDR frames into BT.709 SDR, tagged so, ending in the
// consumer's pixel format where the tone-mapper writes it (else in a planar one near it).
// With zimg (libavfilter's zscale) the frames are linearised and tone-mapped; without
// it, libavfilter's own tonemap and colorspace filters approximate that.
std::string ToneMapToSdrText(const std::string& pixelFormat);
std::string ToneMapToSdrText(const std::string& pixelFormat, bool withZimg);

}  // namespace Tavrin::Engine
