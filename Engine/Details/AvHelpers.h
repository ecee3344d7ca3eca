#pragma once
// Owning handles and small helpers over the libav C API. Every libav object the program
// holds across code that can throw is held by one of these.
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

struct SwsContext;

namespace Tavrin::Engine::Details {

// Microseconds, the engine's time unit, as a libav time base.
inline constexpr AVRational kMicro{1, AV_TIME_BASE};

// Closes a demuxer; also its reader when the demuxer was opened on one we made for it.
struct InputContextDeleter {
    bool closesIo = false;
    void operator()(AVFormatContext* c) const;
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
struct IoContextDeleter {
    void operator()(AVIOContext* io) const { avio_closep(&io); }
};
struct SwsContextDeleter {
    void operator()(SwsContext* s) const;
};

using InputContextPtr = std::unique_ptr<AVFormatContext, InputContextDeleter>;
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using IoContextPtr = std::unique_ptr<AVIOContext, IoContextDeleter>;
using SwsContextPtr = std::unique_ptr<SwsContext, SwsContextDeleter>;

// The three throw std::bad_alloc instead of returning null.
FramePtr MakeFrame();
PacketPtr MakePacket();
FramePtr CloneFrame(const AVFrame* frame);  // a new reference to the same data

// An option list handed to libav; whatever libav leaves in it is freed with it.
class Dictionary {
public:
    Dictionary() = default;
    ~Dictionary() { av_dict_free(&m_dict); }
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    void Set(const char* key, const char* value);  // throws std::bad_alloc
    AVDictionary** Address() { return &m_dict; }

private:
    AVDictionary* m_dict = nullptr;
};

// A decoded subtitle; its rectangles are freed with it.
class Subtitle {
public:
    Subtitle() = default;
    ~Subtitle() { avsubtitle_free(&m_sub); }
    Subtitle(const Subtitle&) = delete;
    Subtitle& operator=(const Subtitle&) = delete;

    AVSubtitle* Get() { return &m_sub; }
    void Reset() { avsubtitle_free(&m_sub); }

private:
    AVSubtitle m_sub{};
};

std::string AvErrorText(int err);

// Opens a decoder for the stream with frame and slice threads; throws DECODER_NOT_EXISTS.
CodecContextPtr OpenDecoder(const AVStream* stream, int threads = 0);

// The stream's start in its own time base, 0 when unknown; everything else counts from it.
int64_t SourceStartUs(const AVFormatContext* ctx);

// The clockwise quarter turns (0..3) that show the stream's frames the way players do, from
// its display matrix: a phone clip shot upright is stored lying on its side. 0 without one.
int DisplayQuarterTurns(const AVStream* stream);

}  // namespace Tavrin::Engine::Details
