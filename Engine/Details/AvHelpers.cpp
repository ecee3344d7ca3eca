/*
 * Implements the owning handles over libav objects and the helpers for opening decoders and
 * reading stream facts. Failed allocations become std::bad_alloc and decoder failures become
 * engine exceptions, so callers get a usable object or an exception. Unknown start times and
 * missing or unusable display matrices give 0 instead.
 */
#include "Engine/Details/AvHelpers.h"

#include "Conf/CodecSelection.h"
#include "Engine/EngineException.h"

#include <cmath>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

namespace Tavrin::Engine::Details {

void InputContextDeleter::operator()(AVFormatContext* c) const
{
    // Fetched first, because avformat_close_input frees the context and sets c to null. A reader
    // supplied by the caller stays open, as closesIo is then false.
    AVIOContext* io = closesIo && c ? c->pb : nullptr;
    avformat_close_input(&c);
    avio_closep(&io);
}

void SwsContextDeleter::operator()(SwsContext* s) const { sws_freeContext(s); }

FramePtr MakeFrame()
{
    FramePtr f(av_frame_alloc());
    if (!f)
        throw std::bad_alloc();
    return f;
}

PacketPtr MakePacket()
{
    PacketPtr p(av_packet_alloc());
    if (!p)
        throw std::bad_alloc();
    return p;
}

FramePtr CloneFrame(const AVFrame* frame)
{
    FramePtr f(av_frame_clone(frame));
    if (!f)
        throw std::bad_alloc();
    return f;
}

// With flags 0, libav copies both strings and a repeated key replaces the earlier value.
void Dictionary::Set(const char* key, const char* value)
{
    if (av_dict_set(&m_dict, key, value, 0) < 0)
        throw std::bad_alloc();
}

std::string AvErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

CodecContextPtr OpenDecoder(const AVStream* stream, int threads)
{
    const AVCodec* codec = Conf::FindDecoder(stream->codecpar->codec_id);
    if (!codec)
        ENGINE_FAIL(Proc::DECODER_NOT_EXISTS,
                    std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec)
        throw std::bad_alloc();
    int err = avcodec_parameters_to_context(dec.get(), stream->codecpar);
    if (err < 0)
        ENGINE_FAIL(Proc::INVALID_FRAME_PARAMETERS, "bad stream parameters: " + AvErrorText(err));
    // These must be set before avcodec_open2, which reads the threading fields when it starts the
    // decoder.
    dec->pkt_timebase = stream->time_base;
    dec->framerate = stream->avg_frame_rate;
    // 0, the default, lets libavcodec choose the number of threads.
    dec->thread_count = threads;
    dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    err = avcodec_open2(dec.get(), codec, nullptr);
    if (err < 0)
        ENGINE_FAIL(Proc::DECODER_NOT_EXISTS, std::string("cannot open the ") + codec->name + " decoder: " + AvErrorText(err));
    return dec;
}

int64_t SourceStartUs(const AVFormatContext* ctx)
{
    // The container's start_time is already in AV_TIME_BASE units, so it needs no conversion to
    // microseconds.
    return ctx->start_time == AV_NOPTS_VALUE ? 0 : ctx->start_time;
}

int DisplayQuarterTurns(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* side = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // The matrix is nine 32-bit integers; shorter data would be read past its end.
    if (!side || size < 9 * sizeof(int32_t))
        return 0;
    const double ccw = av_display_rotation_get(reinterpret_cast<const int32_t*>(side));
    // The angle is NaN when the matrix is singular, and rounding that would give no meaningful
    // turn.
    if (std::isnan(ccw))
        return 0;
    // The matrix angle counts counter-clockwise, the quarter turns clockwise.
    const long quarter = std::lround(-ccw / 90.0) % 4;
    // The remainder keeps its sign in C++: 90 degrees counter-clockwise gives -1, which becomes 3
    // clockwise turns.
    return static_cast<int>(quarter < 0 ? quarter + 4 : quarter);
}

}  // namespace Tavrin::Engine::Details
