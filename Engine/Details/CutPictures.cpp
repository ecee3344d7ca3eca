/*
 * Finds the first picture shown from a cut on by seeking before it and reading packets without
 * decoding them. Packets come in decode order, so the smallest time that qualifies is kept until
 * decode times reach it.
 */
#include "Engine/Details/CutPictures.h"

#include "Engine/Details/AvHelpers.h"

namespace Tavrin::Engine::Details {

CutPicture FirstPictureFrom(const OpenedSource& src, AVFormatContext* probe, int64_t us)
{
    CutPicture first;
    if (src.video < 0 || av_seek_frame(probe, -1, src.startUs + us, AVSEEK_FLAG_BACKWARD) < 0)
        return first;
    const AVRational base = probe->streams[src.video]->time_base;
    // For a cut at 1000000 the limit is 999000. If packets shown at 1080000 and then 1040000
    // follow, the second replaces the first, and reading ends once a decode time reaches 1040000.
    const int64_t from = us - kCutToleranceUs;
    PacketPtr pkt = MakePacket();
    while (av_read_frame(probe, pkt.get()) >= 0) {
        const bool video = pkt->stream_index == src.video;
        const int64_t shownTs = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
        const int64_t decodedTs = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
        const bool key = (pkt->flags & AV_PKT_FLAG_KEY) != 0;
        av_packet_unref(pkt.get());
        if (!video || shownTs == AV_NOPTS_VALUE)
            continue;
        const int64_t shown = av_rescale_q(shownTs, base, kMicro) - src.startUs;
        if (shown >= from && (first.shownUs == AV_NOPTS_VALUE || shown < first.shownUs)) {
            first.shownUs = shown;
            first.key = key;
        }
        // Decode times only grow and no picture is shown before it is decoded: none further on
        // is shown before the one found.
        if (first.shownUs != AV_NOPTS_VALUE && decodedTs != AV_NOPTS_VALUE
            && av_rescale_q(decodedTs, base, kMicro) - src.startUs >= first.shownUs)
            break;
    }
    return first;
}

}  // namespace Tavrin::Engine::Details
