#pragma once
// Encoder set-up shared by the output streams, and one encoded output stream.
#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/Muxer.h"
#include "Engine/TranscodeJob.h"

#include <map>
#include <string>

namespace Tavrin::Engine::Details {

// Throws ENCODER_NOT_EXISTS, or UNSUPPORTED_CODEC_BY_FORMAT when the container refuses it.
const AVCodec* FindEncoder(const std::string& name, Muxer& muxer);

// A bitrate (bits/s, 0 = unset) and a quality: CRF where the encoder has one, else qscale.
void SetQuality(AVCodecContext* enc, int64_t bitrate, double quality);

// Caps what a memory-hungry encoder holds in flight for large frames when the job leaves the
// thread count to us (enc->thread_count 0); call before OpenEncoder.
void LimitEncoderMemory(AVCodecContext* enc, const AVCodec* codec);
// Threads for the video decoder of an input (0 = automatic): fewer when large frames go on
// into libx264 unscaled, so the decoder's frames do not add to the encoder's.
int VideoDecoderThreads(const AVCodecParameters* source, const JobInput& input, const VideoEncoding& video);

// Brings the frame rate and time base set on the encoder within what its codec stores
// (MPEG-4 Part 2: 16 bits each), the nearest that fits; call before OpenEncoder.
void FitEncoderTimeBase(AVCodecContext* enc, const AVCodec* codec);

// Throws SOURCE_FRAME_TOO_SMALL when the encoder does not take frames this small.
void CheckFrameSize(const AVCodec* codec, int width, int height);

// Opens the encoder and gives the stream its parameters; throws INVALID_FRAME_PARAMETERS.
// Sets the encoder's own options; an option the encoder does not know, or a value it
// refuses, fails the job rather than silently encoding something else.
void ApplyEncoderOptions(AVCodecContext* enc, const std::map<std::string, std::string>& options);
// Encoders that print to the console themselves (libx265) print only their errors, unless the
// options set their log level; call after ApplyEncoderOptions.
void QuietEncoderConsole(AVCodecContext* enc, const AVCodec* codec);
void OpenEncoder(AVCodecContext* enc, const AVCodec* codec, AVStream* st, Muxer& muxer);

// One encoded output stream with the packets it hands to the muxer.
struct EncodedTrack {
    CodecContextPtr enc;
    AVStream* stream = nullptr;
    PacketPtr packet = MakePacket();

    // nullptr drains the encoder.
    void Send(AVFrame* frame, Muxer& muxer);
};

}  // namespace Tavrin::Engine::Details
