#pragma once
// Owning handles and small helpers over the libav C API.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Tavrin::Engine::Details {

struct InputContextDeleter {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecContextDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;

FramePtr MakeFrame();
PacketPtr MakePacket();

std::string AvErrorText(int err);

// Sends libav's own messages to the program log instead of stderr (once per process).
void RouteLibavLogging();

// Opens a source and reads its stream information; throws EngineException with
// CANT_OPEN_FILE, UNKNOWN_FORMAT or STREAM_INFO_NOT_FOUND.
InputContextPtr OpenInput(const std::string& path, const AVIOInterruptCB* interrupt = nullptr);

// Opens a decoder for the stream with frame and slice threads; throws DECODER_NOT_EXISTS.
CodecContextPtr OpenDecoder(const AVStream* stream, int threads = 0);

// The stream's start in its own time base, 0 when unknown; everything else counts from it.
int64_t SourceStartUs(const AVFormatContext* ctx);

}  // namespace Tavrin::Engine::Details
