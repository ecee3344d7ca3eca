#pragma once
// Encoder settings that follow from what is encoded: a picture repeated, a constant bitrate.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Tavrin::Engine::Details {

// Sets one of libx265's x265-params unless the job's options set it or a key standing in for
// it (x265's "numa-pools" for "pools"); nothing for an encoder without x265-params.
void SetX265ParamUnlessSet(AVCodecContext* enc, const char* key, const std::string& value,
                           std::initializer_list<const char*> standIns = {});

// The frames are one still picture, maybe a single frame: libx265 gets no B-frames. With
// fewer frames than its B-frame delay it gives their packets a decoding time it never set,
// which the muxer refuses ("pts (0) < dts"); a repeated picture gains nothing from them.
// Options the job gave the encoder win; call after ApplyEncoderOptions.
void TuneForStillPicture(AVCodecContext* enc, const AVCodec* codec);

// Holds the encoder's bitrate over every second, as a constant rate: the VBV's maximum rate is
// the bitrate and its buffer one second of it (within the MPEG-2 main level's for MPEG-1/2);
// encoders that can fill a picture up to the rate are told to (x264's CBR HRD, the stuffing of
// MPEG-1/2/4, libvpx's CBR). Without a bitrate nothing changes; call after SetQuality and
// before ApplyEncoderOptions, so that the job's own options win.
void SetConstantBitrate(AVCodecContext* enc, const AVCodec* codec);

}  // namespace Tavrin::Engine::Details
