#include "Engine/Details/AvInput.h"

#include "Engine/Details/KeptPictureBuffer.h"
#include "Engine/Details/PngPicture.h"

#include "Conf/LibavLog.h"
#include "Engine/EngineException.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace Tavrin::Engine::Details {
namespace {

// FFmpeg passes system errors on as negated errno values; its own codes are tags far
// below that range. A system error while reading is a failing source, not bad content.
bool IsSystemError(int err)
{
    return err < 0 && err > -4096 && err != AVERROR(EAGAIN);
}

bool Interrupted(const AVIOInterruptCB& cb, int err = 0)
{
    return err == AVERROR_EXIT || (cb.callback && cb.callback(cb.opaque));
}

OpenedInput Failure(Proc::TranscodingErrors code, std::string description)
{
    OpenedInput r;
    r.code = code;
    r.description = std::move(description);
    return r;
}

OpenedInput InterruptedFailure(const std::string& name)
{
    OpenedInput r = Failure(Proc::OPERATION_ABORTED, "reading " + name + " was stopped");
    r.interrupted = true;
    return r;
}

OpenedInput ReadFailure(int err, const std::string& name)
{
    if (err == AVERROR(ENOMEM))
        return Failure(Proc::INTERNAL_ERROR, "out of memory reading " + name);
    return Failure(Proc::SOURCE_FILE_IO_ERROR, "cannot read " + name + ": " + AvErrorText(err));
}

// Only regular files: opening a pipe or a device could block for ever or read something
// that is no file at all.
bool CheckFile(const ioPath& path, int64_t& size, OpenedInput& failure)
{
    if (path.empty()) {
        failure = Failure(Proc::INCORRECT_FILE_PATH, "empty path");
        return false;
    }
    // One stat for the kind and the size: each is a walk of the path, and a short probe pays for it.
    struct stat st {};
    if (::stat(path.native().c_str(), &st) != 0) {
        failure = Failure(Proc::CANT_OPEN_FILE, "no such file: " + path.utf8string());
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        failure = Failure(Proc::CANT_OPEN_FILE, "not a regular file: " + path.utf8string());
        return false;
    }
    size = static_cast<int64_t>(st.st_size);
    return true;
}

// The whole of a picture file, into the thread's kept buffer: a fresh buffer for a large
// picture is memory the allocator often maps anew, and faulting its pages in costs about as
// much as inflating the picture. The reader is left where it was. Empty when the size is not
// known, the file is too large, or it cannot be read.
std::vector<std::uint8_t>& ReadWholeFile(AVIOContext* pb)
{
    constexpr std::int64_t kLargestRead = std::int64_t{64} << 20;
    thread_local std::vector<std::uint8_t> bytes;
    bytes.clear();
    const std::int64_t size = pb ? avio_size(pb) : -1;
    const std::int64_t at = pb ? avio_tell(pb) : -1;
    if (size <= 0 || size > kLargestRead || at < 0 || avio_seek(pb, 0, SEEK_SET) < 0)
        return bytes;
    bytes.resize(static_cast<std::size_t>(size));
    const int got = avio_read(pb, bytes.data(), static_cast<int>(size));
    if (got != size)
        bytes.clear();
    avio_seek(pb, at, SEEK_SET);
    return bytes;
}

// One thread, with the thread's kept picture buffers, and no larger picture than is decoded
// anywhere.
bool OpenOneThreadDecoder(AVCodecContext* dec, const AVCodec* codec)
{
    dec->thread_count = 1;
    dec->max_pixels = kLargestStillPicturePixels;
    dec->get_buffer2 = GetKeptPictureBuffer;
#if FF_API_THREAD_SAFE_CALLBACKS
    // libavcodec 59 warns about every custom get_buffer2 not marked thread safe, one thread or
    // not; ours is (each thread keeps a buffer of its own).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    dec->thread_safe_callbacks = 1;
#pragma GCC diagnostic pop
#endif
    return avcodec_open2(dec, codec, nullptr) >= 0;
}

// A PNG whose header asks for a picture it cannot have is refused before any decoder
// allocates it: too large first, as a larger picture would be once decoded.
std::optional<OpenedInput> RefusedPng(const std::vector<std::uint8_t>& bytes, const std::string& name, std::uint32_t largestSide)
{
    const std::optional<PngDemand> demand = ReadPngDemand(bytes.data(), bytes.size());
    if (!demand)
        return std::nullopt;
    const std::string size = std::to_string(demand->width) + "x" + std::to_string(demand->height);
    if (demand->tooLarge || (largestSide > 0 && std::max(demand->width, demand->height) > largestSide))
        return Failure(Proc::UNSUPPORTED_RESOLUTION, "frame size " + size + " of " + name + " is too large");
    if (!demand->unfillable)
        return std::nullopt;
    OpenedInput damaged =
        Failure(Proc::STREAM_INFO_NOT_FOUND, "damaged png source " + name + ": its data cannot fill a " + size + " picture");
    damaged.damaged = true;
    return damaged;
}

// Most PNG files take the fast road, from the file's bytes. The decoder's context gets what
// its decode would have set, so the stream's parameters come out the same.
FramePtr DecodeFilePng(AVIOContext* pb, AVCodecContext* dec, const InputRequest& request, const std::string& name,
                       std::optional<OpenedInput>& refused)
{
    std::vector<std::uint8_t>& bytes = ReadWholeFile(pb);
    refused = RefusedPng(bytes, name, request.largestPictureSide);
    FramePtr frame = refused ? nullptr : DecodeCommonPng(bytes.data(), bytes.size());
    LetGoIfLarge(bytes);
    if (frame) {
        dec->width = frame->width;
        dec->height = frame->height;
        dec->pix_fmt = static_cast<AVPixelFormat>(frame->format);
        dec->sample_aspect_ratio = frame->sample_aspect_ratio;
        dec->color_range = frame->color_range;
    }
    return frame;
}

// The first picture the opened decoder makes of the stream's packets. Null when none comes.
FramePtr DecodeFirstPicture(AVFormatContext* ctx, AVCodecContext* dec)
{
    PacketPtr pkt = MakePacket();
    FramePtr frame = MakeFrame();
    for (int n = 0; n < 8; ++n) {
        const int read = av_read_frame(ctx, pkt.get());
        const int sent = avcodec_send_packet(dec, read < 0 ? nullptr : pkt.get());
        av_packet_unref(pkt.get());
        if (sent < 0 && sent != AVERROR(EAGAIN))
            break;
        if (avcodec_receive_frame(dec, frame.get()) == 0)
            return frame;
        if (read < 0)
            break;
    }
    return nullptr;
}

// Decodes the one picture of an image demuxer's stream as libavformat's stream-information
// pass would (its decoder, one thread), gives the stream the decoder's parameters and goes
// back to the start, so that pass finds them known and reads the picture without decoding
// it again. Null, with nothing changed, when it is no still picture or does not decode; null
// with `refused` set when the picture is refused or the interrupt stopped the decode.
FramePtr DecodeStillPicture(AVFormatContext* ctx, const InputRequest& request, const std::string& name,
                            std::optional<OpenedInput>& refused)
{
    if (!IsImageDemuxer(ctx->iformat) || ctx->nb_streams != 1 || ctx->streams[0]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
        return nullptr;
    AVStream* st = ctx->streams[0];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return nullptr;
    CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec)
        throw std::bad_alloc();
    if (avcodec_parameters_to_context(dec.get(), st->codecpar) < 0)
        return nullptr;
    dec->pkt_timebase = st->time_base;
    FramePtr frame = st->codecpar->codec_id == AV_CODEC_ID_PNG ? DecodeFilePng(ctx->pb, dec.get(), request, name, refused) : nullptr;
    if (!frame && !refused && Interrupted(ctx->interrupt_callback))
        refused = InterruptedFailure(name);  // not decoded again by libavcodec, whose decode it cannot stop
    if (refused)
        return nullptr;
    if (!frame && OpenOneThreadDecoder(dec.get(), codec))
        frame = DecodeFirstPicture(ctx, dec.get());
    // Back to the start whatever happened, for the stream-information pass and later readers.
    if (av_seek_frame(ctx, -1, 0, AVSEEK_FLAG_BACKWARD) < 0) {
        avio_seek(ctx->pb, 0, SEEK_SET);
        avformat_flush(ctx);
    }
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return nullptr;
    if (avcodec_parameters_from_context(st->codecpar, dec.get()) < 0)
        throw std::bad_alloc();
    return frame;
}

// The stream-information pass; a still picture it decodes has the same pixel limit as ours.
int FindStreamInfo(AVFormatContext* ctx)
{
    if (!IsImageDemuxer(ctx->iformat) || ctx->nb_streams == 0)
        return avformat_find_stream_info(ctx, nullptr);
    // One dictionary a stream, which the pass may replace: freed here whatever it holds then.
    std::vector<AVDictionary*> options(ctx->nb_streams, nullptr);
    const auto freeAll = [&options] {
        for (AVDictionary*& d : options)
            av_dict_free(&d);
    };
    for (AVDictionary*& d : options)
        if (av_dict_set_int(&d, "max_pixels", kLargestStillPicturePixels, 0) < 0) {
            freeAll();
            throw std::bad_alloc();
        }
    const int found = avformat_find_stream_info(ctx, options.data());
    freeAll();
    return found;
}

}  // namespace

bool IsImageDemuxer(const AVInputFormat* format)
{
    if (!format || !format->name)
        return false;
    const std::string name = format->name;
    return name == "image2" || (name.size() > 5 && name.compare(name.size() - 5, 5, "_pipe") == 0);
}

OpenedInput OpenLocalInput(const InputRequest& request)
{
    Conf::RouteLibavLogging();
    IoContextPtr ownIo;
    AVIOContext* io = request.io;
    std::string name = request.name;  // for the messages and for telling the format
    std::string url = request.name;   // the demuxer's own name of its input
    int64_t bytes = 0;
    if (!io) {
        if (request.files.empty())
            return Failure(Proc::INCORRECT_FILE_PATH, "no file to read");
        const bool joined = request.files.size() > 1;
        url = joined ? "concat:" : "file:";
        for (size_t i = 0; i < request.files.size(); ++i) {
            OpenedInput failure;
            int64_t size = 0;
            if (!CheckFile(request.files[i], size, failure))
                return failure;
            // Absolute, so nothing in the name can read as a protocol prefix.
            const std::string absolute = std::filesystem::absolute(request.files[i].native()).string();
            if (joined && absolute.find('|') != std::string::npos)
                return Failure(Proc::INCORRECT_FILE_PATH, "unusable part name: " + absolute);
            url += (i ? "|" : "") + absolute;
            bytes += size;
        }
        name = request.files.front().utf8string();
        Dictionary options;
        options.Set("protocol_whitelist", joined ? "file,concat" : "file");
        AVIOContext* raw = nullptr;
        const int err = avio_open2(&raw, url.c_str(), AVIO_FLAG_READ, &request.interrupt, options.Address());
        if (err < 0) {
            if (Interrupted(request.interrupt, err))
                return InterruptedFailure(name);
            return Failure(err == AVERROR(ENOENT) || err == AVERROR(ENOTDIR) ? Proc::CANT_OPEN_FILE : Proc::SOURCE_FILE_IO_ERROR,
                           "cannot open " + name + ": " + AvErrorText(err));
        }
        ownIo.reset(raw);
        io = raw;
        if (bytes == 0)
            return Failure(Proc::UNKNOWN_FORMAT, "empty file: " + name);
    } else {
        const int64_t size = avio_size(io);  // negative when the reader cannot tell
        if (size == 0)
            return Failure(Proc::UNKNOWN_FORMAT, "empty input " + name);
        bytes = std::max<int64_t>(size, 0);
    }

    const AVInputFormat* format = nullptr;
    const int score = av_probe_input_buffer2(io, &format, name.c_str(), nullptr, 0, 0);
    if (Interrupted(request.interrupt, score))
        return InterruptedFailure(name);
    if (IsSystemError(score))
        return ReadFailure(score, name);
    if (score < 0 || !format)
        return Failure(Proc::UNKNOWN_FORMAT, "unknown format of " + name + ": " + AvErrorText(score));
    // A low score means only the file name extension matched, not the content.
    const bool recognised = score > AVPROBE_SCORE_RETRY;

    AVFormatContext* raw = avformat_alloc_context();
    if (!raw)
        throw std::bad_alloc();
    raw->pb = io;
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    raw->interrupt_callback = request.interrupt;
    // What the demuxer opens itself (playlists, references, joined lists) stays local too.
    Dictionary options;
    options.Set("protocol_whitelist", "file");
    const int opened = avformat_open_input(&raw, url.c_str(), format, options.Address());  // frees raw on failure
    if (opened < 0) {
        if (Interrupted(request.interrupt, opened))
            return InterruptedFailure(name);
        if (IsSystemError(opened))
            return ReadFailure(opened, name);
        if (!recognised)
            return Failure(Proc::UNKNOWN_FORMAT, "unknown format of " + name + ": " + AvErrorText(opened));
        OpenedInput damaged = Failure(Proc::STREAM_INFO_NOT_FOUND,
                                      std::string("damaged ") + format->name + " source " + name + ": " + AvErrorText(opened));
        damaged.damaged = true;
        return damaged;
    }
    OpenedInput result;
    result.ctx = InputContextPtr(raw, InputContextDeleter{ownIo != nullptr});
    ownIo.release();
    result.bytes = bytes;

    if (request.keepStillPicture) {
        std::optional<OpenedInput> refused;
        result.stillPicture = DecodeStillPicture(raw, request, name, refused);
        if (refused)
            return std::move(*refused);
    }
    const int found = FindStreamInfo(raw);
    if (Interrupted(request.interrupt, found))
        return InterruptedFailure(name);
    if (IsSystemError(io->error))
        return ReadFailure(io->error, name);
    if (raw->nb_streams == 0)
        return Failure(Proc::STREAM_INFO_NOT_FOUND, name + " has no streams");
    if (found < 0)
        result.streamInfoError = found;
    return result;
}

InputContextPtr OpenInput(const ioPath& path, const AVIOInterruptCB* interrupt)
{
    InputRequest request;
    request.files = {path};
    if (interrupt)
        request.interrupt = *interrupt;
    OpenedInput in = OpenLocalInput(request);
    if (!in.Ok())
        ENGINE_FAIL(in.code, in.description);
    if (in.streamInfoError < 0)
        ENGINE_FAIL(Proc::STREAM_INFO_NOT_FOUND,
                    "no stream information in \"" + path.utf8string() + "\": " + AvErrorText(in.streamInfoError));
    return std::move(in.ctx);
}

}  // namespace Tavrin::Engine::Details
