#include "Engine/Details/AvHelpers.h"

#include "Conf/CodecSelection.h"
#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstdarg>
#include <mutex>

extern "C" {
#include <libavutil/error.h>
}

namespace Tavrin::Engine::Details {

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

std::string AvErrorText(int err)
{
    char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(err, buf, sizeof buf);
    return buf;
}

namespace {

void LogBridge(void* avcl, int level, const char* fmt, va_list args)
{
    if (level > AV_LOG_WARNING && !VLOG_IS_ON(3))
        return;
    if (level == AV_LOG_WARNING && !VLOG_IS_ON(1))
        return;
    thread_local std::string pending;
    thread_local int prefix = 1;
    char line[1024];
    av_log_format_line2(avcl, level, fmt, args, line, sizeof line, &prefix);
    pending += line;
    if (pending.empty() || pending.back() != '\n')
        return;
    pending.pop_back();
    if (level <= AV_LOG_ERROR)
        LOG(WARNING) << pending;
    else if (level == AV_LOG_WARNING)
        VLOG(1) << pending;
    else
        VLOG(3) << pending;
    pending.clear();
}

}  // namespace

void RouteLibavLogging()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(&LogBridge); });
}

InputContextPtr OpenInput(const std::string& path, const AVIOInterruptCB* interrupt)
{
    RouteLibavLogging();
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    if (interrupt)
        raw->interrupt_callback = *interrupt;
    int err = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
    if (err < 0) {
        const bool unreadable = err == AVERROR(ENOENT) || err == AVERROR(EACCES) || err == AVERROR(EIO) || err == AVERROR(EISDIR);
        ENGINE_FAIL(unreadable ? Proc::CANT_OPEN_FILE : Proc::UNKNOWN_FORMAT,
                    "cannot open \"" + path + "\": " + AvErrorText(err));
    }
    InputContextPtr ctx(raw);
    err = avformat_find_stream_info(ctx.get(), nullptr);
    if (err < 0)
        ENGINE_FAIL(Proc::STREAM_INFO_NOT_FOUND, "no stream information in \"" + path + "\": " + AvErrorText(err));
    return ctx;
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
    dec->pkt_timebase = stream->time_base;
    dec->framerate = stream->avg_frame_rate;
    dec->thread_count = threads;
    dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    err = avcodec_open2(dec.get(), codec, nullptr);
    if (err < 0)
        ENGINE_FAIL(Proc::DECODER_NOT_EXISTS, std::string("cannot open the ") + codec->name + " decoder: " + AvErrorText(err));
    return dec;
}

int64_t SourceStartUs(const AVFormatContext* ctx)
{
    return ctx->start_time == AV_NOPTS_VALUE ? 0 : ctx->start_time;
}

}  // namespace Tavrin::Engine::Details
