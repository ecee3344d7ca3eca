/*
 * Picks one picture of the first source and places it in the output in the form the container
 * takes. Both choices, which picture and which form, are made before a stream is added, so a
 * refusal leaves the output as it was. An attachment carries the picture in its stream's extradata
 * and has no packet; an attached picture goes to the muxer as a single key packet at time zero.
 */
#include "Engine/Details/CoverArt.h"

#include "Engine/Details/FileTags.h"

#include <glog/logging.h>

#include <cstring>
#include <new>

namespace Tavrin::Engine::Details {
namespace {

enum class CoverForm { None, AttachedPicture, Attachment };

// JPEG and PNG are the pictures every one of these containers takes as cover art.
CoverForm FormIn(const AVOutputFormat* format, AVCodecID codec)
{
    if (codec != AV_CODEC_ID_MJPEG && codec != AV_CODEC_ID_PNG)
        return CoverForm::None;
    for (const char* name : {"mp3", "flac", "mp4", "mov", "ipod"})
        if (std::strcmp(format->name, name) == 0)
            return CoverForm::AttachedPicture;
    // Matroska's demuxer gives a picture attachment back as an attached picture; as a video
    // stream its muxer would write a one-frame video track.
    if (std::strcmp(format->name, "matroska") == 0)
        return CoverForm::Attachment;
    return CoverForm::None;
}

// The front cover where the pictures say which is, otherwise the first picture.
const AVStream* CoverOf(const OpenedSource& src)
{
    const AVStream* found = nullptr;
    // Other pictures may precede the front cover: with an artist photo first and a "Cover (front)"
    // second, the second is returned and the first is the fallback.
    for (unsigned i = 0; i < src.ctx->nb_streams; ++i) {
        const AVStream* st = src.ctx->streams[i];
        if (static_cast<int>(i) == src.video || !(st->disposition & AV_DISPOSITION_ATTACHED_PIC) || st->attached_pic.size <= 0
            || st->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            continue;
        // libavformat puts the picture type of ID3 and FLAC pictures into this tag as text.
        const AVDictionaryEntry* kind = av_dict_get(st->metadata, "comment", nullptr, 0);
        if (kind && std::strcmp(kind->value, "Cover (front)") == 0)
            return st;
        if (!found)
            found = st;
    }
    return found;
}

}  // namespace

void CarryCoverArt(const OpenedSource& first, Muxer& muxer)
{
    const AVStream* in = CoverOf(first);
    if (!in)
        return;
    const AVCodecID codec = in->codecpar->codec_id;
    const CoverForm form = FormIn(muxer.Format(), codec);
    if (form == CoverForm::None) {
        LOG(INFO) << "the cover art (" << avcodec_get_name(codec) << ") of " << first.job->path << " does not fit the container "
                  << muxer.Format()->name << "; left out";
        return;
    }
    AVStream* out = muxer.AddStream();
    CarryStreamTags(first.ctx.get(), in, out, false);
    const AVPacket& picture = in->attached_pic;
    if (form == CoverForm::Attachment) {
        AVCodecParameters* par = out->codecpar;
        par->codec_type = AVMEDIA_TYPE_ATTACHMENT;
        par->codec_id = codec;
        // The zeroed padding is what libav asks for behind extradata. The stream's parameters own
        // the buffer and free it with the stream.
        par->extradata = static_cast<uint8_t*>(av_mallocz(static_cast<size_t>(picture.size) + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!par->extradata)
            throw std::bad_alloc();
        std::memcpy(par->extradata, picture.data, static_cast<size_t>(picture.size));
        par->extradata_size = picture.size;
        // The name Matroska players take for the front cover.
        if (!av_dict_get(out->metadata, "filename", nullptr, 0)
            && av_dict_set(&out->metadata, "filename", codec == AV_CODEC_ID_PNG ? "cover.png" : "cover.jpg", 0) < 0)
            throw std::bad_alloc();
        return;
    }
    if (avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
        throw std::bad_alloc();
    // The tag belongs to the source's container; zero lets the muxer choose its own.
    out->codecpar->codec_tag = 0;
    out->disposition = AV_DISPOSITION_ATTACHED_PIC;
    out->time_base = in->time_base.num > 0 && in->time_base.den > 0 ? in->time_base : AVRational{1, 90000};
    PacketPtr pkt = MakePacket();
    // A new reference, so the times and flags set below leave the source's own packet unchanged.
    if (av_packet_ref(pkt.get(), &picture) < 0)
        throw std::bad_alloc();
    pkt->pts = pkt->dts = 0;
    pkt->duration = 0;
    pkt->flags |= AV_PKT_FLAG_KEY;
    pkt->stream_index = out->index;
    pkt->pos = -1;
    muxer.Write(pkt.get(), out->time_base);
}

}  // namespace Tavrin::Engine::Details
