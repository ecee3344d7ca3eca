#pragma once
// Encoder settings that follow from what is encoded: a picture repeated, a constant bitrate.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>

namespace Tavrin::Engine::Details {

// The frames are one still picture, maybe a single frame: libx265 gets no B-frames. With
// fewer frames than its B-frame delay it gives their packets a decoding time it never set,
// which the muxer refuses ("pts (0) < dts"); a repeated picture gains nothing from them.
// Options the job gave the encoder win; call after ApplyEncoderOptions.
void TuneForStillPicture(AVCodecContext* enc, const AVCodec* codec);

}  // namespace Tavrin::Engine::Details
