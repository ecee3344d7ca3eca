#include "Transcoder/SourceEnd.h"

#include "Engine/Details/AvHelpers.h"
#include "Conf/LibavLog.h"
#include "Engine/Details/AvInput.h"

#include <glog/logging.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <vector>

namespace Tavrin {
namespace {

using Engine::Details::kMicro;

// How far before the claimed end the reading starts, and how short of it the packets may stop:
// a frame or two, audio ending before the picture, a container rounding its length.
constexpr std::int64_t kLookBackUs = 3000000;
constexpr int kMaxPackets = 4000;

std::int64_t SlackUs(std::int64_t durationUs) { return std::max<std::int64_t>(1000000, durationUs / 33); }

struct Deadline {
    std::chrono::steady_clock::time_point until;
};

int Interrupt(void* opaque)
{
    return std::chrono::steady_clock::now() > static_cast<Deadline*>(opaque)->until ? 1 : 0;
}

bool SeekNear(AVFormatContext* ctx, std::int64_t targetUs)
{
    if (avformat_seek_file(ctx, -1, INT64_MIN, targetUs, targetUs, 0) >= 0)
        return true;
    if (av_seek_frame(ctx, -1, targetUs, AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    // Formats without an index (a transport stream, say) are read from the last bytes.
    const std::int64_t size = ctx->pb ? avio_size(ctx->pb) : -1;
    return size > 0 && av_seek_frame(ctx, -1, std::max<std::int64_t>(size - (4 << 20), 0), AVSEEK_FLAG_BYTE) >= 0;
}

// A transport stream is whole packets of 188 bytes (192 with time codes, 204 with error
// correction), each opening with the sync byte: a file that ends inside one was cut short,
// though what it holds plays.
bool TornTransportStream(AVFormatContext* ctx)
{
    if (!ctx->iformat || std::strcmp(ctx->iformat->name, "mpegts") != 0 || !ctx->pb)
        return false;
    const std::int64_t size = avio_size(ctx->pb);
    unsigned char head[4 * 204] = {};
    if (size <= 0 || avio_seek(ctx->pb, 0, SEEK_SET) < 0 || avio_read(ctx->pb, head, sizeof head) != static_cast<int>(sizeof head))
        return false;
    for (const int packet : {188, 192, 204}) {
        const int sync = packet == 192 ? 4 : 0;
        bool framed = true;
        for (int i = 0; i < 4 && framed; ++i)
            framed = head[sync + i * packet] == 0x47;
        if (framed)
            return size % packet != 0;
    }
    return false;
}

// Whether a demuxer knows the first bytes for its own, by their content alone: the name is
// left out, since a name's extension alone makes a weak guess of any bytes.
bool RecognisedByContent(const ioPath& path)
{
    constexpr std::streamsize kProbeBytes = 1 << 20;
    std::ifstream in(path.native(), std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> buffer(kProbeBytes + AVPROBE_PADDING_SIZE, 0);
    in.read(reinterpret_cast<char*>(buffer.data()), kProbeBytes);
    const std::streamsize read = in.gcount();
    if (read <= 0)
        return false;
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = buffer.data();
    probe.buf_size = static_cast<int>(read);
    int score = 0;
    return av_probe_input_format3(&probe, 1, &score) != nullptr && score > AVPROBE_SCORE_RETRY;
}

}  // namespace

SourceEnd ReadSourceEnd(const ioPath& path)
{
    SourceEnd result;
    // A file still coming in is expected to end early: no error of the program.
    const Conf::QuietLibavLog quiet;
    Deadline deadline{std::chrono::steady_clock::now() + std::chrono::seconds(20)};
    Engine::Details::InputRequest request;
    request.files = {path};
    request.interrupt = AVIOInterruptCB{&Interrupt, &deadline};
    Engine::Details::OpenedInput input = Engine::Details::OpenLocalInput(request);
    result.recognised = RecognisedByContent(path);
    if (!input.Ok() || input.streamInfoError < 0 || input.ctx->nb_streams == 0)
        return result;
    AVFormatContext* ctx = input.ctx.get();
    result.opened = true;
    const bool guessed = ctx->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    if (Engine::Details::IsImageDemuxer(ctx->iformat) || ctx->duration == AV_NOPTS_VALUE || ctx->duration <= 0) {
        result.readsToEnd = true;
        return result;
    }
    result.durationUs = ctx->duration;
    if (TornTransportStream(ctx)) {
        result.readEndUs = 0;
        return result;
    }
    const std::int64_t startUs = ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0;
    const std::int64_t targetUs = startUs + std::max<std::int64_t>(ctx->duration - kLookBackUs, 0);
    if (!SeekNear(ctx, targetUs)) {
        VLOG(1) << path << ": no seek near its end";
    }
    Engine::Details::PacketPtr packet = Engine::Details::MakePacket();
    bool readError = false;
    std::int64_t endUs = INT64_MIN;
    for (int n = 0; n < kMaxPackets; ++n) {
        const int err = av_read_frame(ctx, packet.get());
        if (err < 0) {
            readError = err != AVERROR_EOF || (ctx->pb && ctx->pb->error < 0);
            break;
        }
        const AVStream* st = ctx->streams[packet->stream_index];
        const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const AVMediaType type = st->codecpar->codec_type;
        if (ts != AV_NOPTS_VALUE && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO))
            endUs = std::max(endUs, av_rescale_q(ts + std::max<std::int64_t>(packet->duration, 0), st->time_base, kMicro) - startUs);
        av_packet_unref(packet.get());
    }
    result.readEndUs = endUs == INT64_MIN ? 0 : endUs;
    // A length guessed from the bitrate says nothing about where the packets should end.
    result.readsToEnd = !readError && endUs != INT64_MIN && (guessed || endUs >= result.durationUs - SlackUs(result.durationUs));
    VLOG(1) << path << " claims " << result.durationUs << " us, read to " << result.readEndUs << " us";
    return result;
}

}  // namespace Tavrin
