/*
 * Turns a subtitle packet of one codec into a packet of another. MakeSubtitleEncoder prepares the
 * encoder from the decoder's header, and the caller opens it before handing both contexts to
 * RecodeSubtitle. That decodes the packet, asks the caller's placement for an output time, and
 * encodes into a buffer that grows until the text fits.
 */
#include "Engine/Details/SubtitleCoding.h"
#include "Engine/Details/AvHelpers.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace Tavrin::Engine::Details {
namespace {

constexpr int kMaxSubtitleBytes = 64 << 20;

// Room for what the encoder writes: the texts with their markup, which a conversion of
// tags (ASS overrides to SubRip font tags, style boxes) can make a few times longer.
int FirstBufferSize(const AVSubtitle& sub)
{
    size_t text = 0;
    for (unsigned i = 0; i < sub.num_rects; ++i) {
        if (sub.rects[i]->text)
            text += std::strlen(sub.rects[i]->text);
        if (sub.rects[i]->ass)
            text += std::strlen(sub.rects[i]->ass);
    }
    // 100 bytes of text ask for 4 * 100 + 1024 = 1424 bytes. The sum stays in size_t until it is
    // capped, so the cast to int cannot overflow.
    return static_cast<int>(std::min<size_t>(4 * text + 1024, kMaxSubtitleBytes));
}

}  // namespace

CodecContextPtr MakeSubtitleEncoder(AVCodecID id, const AVCodecContext* decoder)
{
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        ENGINE_FAIL(Proc::ENCODER_NOT_EXISTS, std::string("no encoder for ") + avcodec_get_name(id) + " subtitles");
    CodecContextPtr enc(avcodec_alloc_context3(codec));
    if (!enc)
        throw std::bad_alloc();
    enc->time_base = kMicro;
    if (decoder->subtitle_header && decoder->subtitle_header_size > 0) {
        // The extra zeroed byte keeps the copied header terminated for code that reads it as a
        // string.
        const auto size = static_cast<size_t>(decoder->subtitle_header_size);
        // Owned by the context from here on: freed with it.
        enc->subtitle_header = static_cast<uint8_t*>(av_mallocz(size + 1));
        if (!enc->subtitle_header)
            throw std::bad_alloc();
        memcpy(enc->subtitle_header, decoder->subtitle_header, size);
        enc->subtitle_header_size = decoder->subtitle_header_size;
    }
    return enc;
}

bool RecodeSubtitle(AVCodecContext* decoder, AVCodecContext* encoder, const AVPacket* in, const AVStream* stream,
                    int64_t sourceStartUs, const SubtitlePlacement& place, AVPacket* out)
{
    if (in->pts == AV_NOPTS_VALUE)
        return false;
    Subtitle decoded;
    AVSubtitle& sub = *decoded.Get();
    int got = 0;
    const int err = avcodec_decode_subtitle2(decoder, &sub, &got, const_cast<AVPacket*>(in));
    if (err < 0) {
        LOG(WARNING) << "a subtitle did not decode: " << AvErrorText(err);
        return false;
    }
    if (!got)
        return false;
    const int64_t relUs = av_rescale_q(in->pts, stream->time_base, kMicro) - sourceStartUs;
    // The display time is an offset in milliseconds from the packet, known only after decoding. A
    // packet at 12 s in a source starting at 2 s, with an offset of 500, is placed from 10.5 s.
    const auto at = place(relUs + static_cast<int64_t>(sub.start_display_time) * 1000);
    if (!at)
        return false;
    int64_t durationMs = static_cast<int64_t>(sub.end_display_time) - sub.start_display_time;
    // UINT32_MAX marks an end that is not known; the packet's own duration then stands in.
    if (sub.end_display_time == UINT32_MAX || durationMs <= 0)
        durationMs = av_rescale_q(in->duration, stream->time_base, AVRational{1, 1000});
    sub.pts = *at;
    // The offset is already part of the placed time, so it is cleared here or it would count
    // twice.
    sub.start_display_time = 0;
    // At least 1 ms, and below UINT32_MAX, so that the result is not read as an unknown end.
    sub.end_display_time = static_cast<uint32_t>(std::clamp<int64_t>(durationMs, 1, UINT32_MAX - 1));

    // Each round starts with a fresh packet of twice the size. At the cap the loop ends: a text
    // still too large is logged and left out like other encoding errors.
    for (int size = FirstBufferSize(sub);; size = std::min(2 * size, kMaxSubtitleBytes)) {
        av_packet_unref(out);
        if (av_new_packet(out, size) < 0)
            throw std::bad_alloc();
        const int written = avcodec_encode_subtitle(encoder, out->data, size, &sub);
        if (written == AVERROR_BUFFER_TOO_SMALL && size < kMaxSubtitleBytes)
            continue;
        if (written <= 0) {
            if (written < 0)
                LOG(WARNING) << "a subtitle did not encode: " << AvErrorText(written);
            av_packet_unref(out);
            return false;
        }
        // The buffer was sized by a guess, so the packet is cut to the bytes really written.
        av_shrink_packet(out, written);
        break;
    }
    out->pts = out->dts = *at;
    out->duration = static_cast<int64_t>(sub.end_display_time) * 1000;
    return true;
}

}  // namespace Tavrin::Engine::Details
