#pragma once
// The colour description of a video stream carried from the source into the output:
// primaries, transfer, matrix, range and chroma siting, and for HDR the mastering display
// and content light levels.
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mastering_display_metadata.h>
}

namespace Tavrin::Engine::Details {

struct HdrMetadata {
    std::optional<AVMasteringDisplayMetadata> mastering;  // only with primaries or luminance
    std::optional<AVContentLightMetadata> contentLight;
};

// From the frame's side data, else the stream's (containers that store it themselves).
HdrMetadata ReadHdrMetadata(const AVFrame* frame, const AVStream* stream);

// The encoder takes the description of the frames it is given, as the filters left it
// (the frames are what was converted). Colour-difference matrix and range describe YUV
// and gray only. Call before OpenEncoder.
void SetEncoderColours(AVCodecContext* enc, const AVFrame* frame);

// For an encoder writing HDR (its transfer PQ or HLG): the metadata into libx265's stream
// (its SEI) unless the job's options set it, and onto the output stream for the containers
// that store it (Matroska). Call after the encoder's options are applied, before OpenEncoder.
void CarryHdrMetadata(AVCodecContext* enc, AVStream* out, const HdrMetadata& metadata);

// A copied stream keeps the source stream's HDR side data.
void CopyHdrSideData(const AVStream* in, AVStream* out);

}  // namespace Tavrin::Engine::Details
