/*
 * Decodes one video stream into RGBA frames on demand. Prepare sets up the decoder; GetFrame feeds
 * it packets from the shared demuxer, under the source's mutex, until a picture comes out, and
 * ToRgba converts that picture into a frame of its own. m_flushing and m_ended carry the end of
 * the stream from one call to the next.
 */
#include "ClientAPI/Details/VideoDecodeStream.h"

#include "ClientAPI/Details/DataVideoFrame.h"
#include "Conf/CodecSelection.h"
#include "Engine/Details/AvHelpers.h"
#include "Proc/ProcException.h"

#include <glog/logging.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace Tavrin::ClientAPI::Details {
namespace {

// Frames stop after this many packets without a picture: a stream that never yields
// one must not keep its reader busy for ever.
constexpr int kMaxPacketsPerFrame = 4000;

}  // namespace

VideoDecodeStream::VideoDecodeStream(boost::intrusive_ptr<ReaderStream> stream, Core::Property options)
    : m_stream(std::move(stream)), m_options(std::move(options))
{
}

VideoDecodeStream::~VideoDecodeStream()
{
    // These calls accept null, so a stream that was never prepared can be destroyed too.
    sws_freeContext(m_sws);
    av_frame_free(&m_decoded);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
}

void VideoDecodeStream::Prepare(std::uint32_t index, const SP& linked)
{
    // Stores the values only; the decoder is opened by the other Prepare.
    m_index = index;
    m_linked = linked;
}

void VideoDecodeStream::Prepare()
{
    if (m_decoder)
        return;
    const AVCodecParameters* par = m_stream->Stream()->codecpar;
    const AVCodec* codec = Conf::FindDecoder(par->codec_id);
    if (!codec)
        TAVRIN_THROW(Proc::ProcException, std::string("no decoder for ") + avcodec_get_name(par->codec_id));
    m_decoder = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_decoded = av_frame_alloc();
    // The null tests come first, so the parameters are copied only into a context that exists.
    if (!m_decoder || !m_packet || !m_decoded || avcodec_parameters_to_context(m_decoder, par) < 0)
        TAVRIN_THROW(Proc::ProcException, "cannot set up the video decoder");
    AVDictionary* opts = nullptr;
    // Options of other value types are passed over, since the dictionary holds text.
    for (const Core::Property& option : m_options)
        if (option.GetValueType() == Core::Property::ValueType::String)
            av_dict_set(&opts, option.GetName().c_str(), option.GetString().c_str(), 0);
    const int opened = avcodec_open2(m_decoder, codec, &opts);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed before the
    // result is tested, on success and failure alike.
    av_dict_free(&opts);
    if (opened < 0)
        TAVRIN_THROW(Proc::ProcException, std::string("cannot open the decoder ") + codec->name);
}

Proc::IDataVideo::SP VideoDecodeStream::GetFrame()
{
    if (!m_decoder)
        Prepare();
    if (m_ended)
        return nullptr;
    const boost::intrusive_ptr<SourceContext>& source = m_stream->Source();
    // Held for the whole loop, so another stream of this source waits until this call has its
    // frame.
    std::lock_guard<std::mutex> lock(source->Mutex());
    AVFormatContext* ctx = source->Get();
    const int wanted = static_cast<int>(m_stream->GetIndex());
    for (int n = 0; n < kMaxPacketsPerFrame; ++n) {
        // The decoder is asked before it is fed, because one packet may yield several pictures and
        // some may still be waiting from earlier calls.
        const int received = avcodec_receive_frame(m_decoder, m_decoded);
        if (received == 0) {
            Proc::IDataVideo::SP frame = ToRgba(m_decoded);
            // The pixels were converted into a separate frame, so m_decoded can be reused.
            av_frame_unref(m_decoded);
            if (frame)
                return frame;
            // A picture that cannot be converted is skipped; it still uses up one pass of the
            // limit.
            continue;
        }
        // EAGAIN means that the decoder needs more input. Any other result, such as the end after
        // a flush or a decoding error, finishes the stream.
        if (received != AVERROR(EAGAIN) || m_flushing)
            break;
        const int read = av_read_frame(ctx, m_packet);
        if (read < 0) {
            // A read error is treated like the end of the file: the null packet below makes the
            // decoder give out the pictures it still holds.
            m_flushing = true;
            if (read != AVERROR_EOF)
                LOG(WARNING) << "Reading " << ctx->url << " stopped: " << Engine::Details::AvErrorText(read);
            avcodec_send_packet(m_decoder, nullptr);  // cannot fail for a decoder that is open
            continue;
        }
        if (m_packet->stream_index == wanted) {
            const int sent = avcodec_send_packet(m_decoder, m_packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                LOG(WARNING) << "A damaged packet of " << ctx->url << " was skipped: " << Engine::Details::AvErrorText(sent);
        }
        // Runs for packets of other streams as well, since each successful read leaves a reference
        // in m_packet.
        av_packet_unref(m_packet);
    }
    // Also reached when the pass limit runs out; later calls then return null at once.
    m_ended = true;
    return nullptr;
}

Proc::IDataVideo::SP VideoDecodeStream::ToRgba(const AVFrame* decoded)
{
    if (decoded->width <= 0 || decoded->height <= 0)
        return nullptr;
    // The same context is reused while size and pixel format stay the same, and replaced when they
    // change mid-stream, so the result must be stored back in m_sws.
    m_sws = sws_getCachedContext(m_sws, decoded->width, decoded->height, static_cast<AVPixelFormat>(decoded->format),
                                 decoded->width, decoded->height, AV_PIX_FMT_RGBA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_sws)
        return nullptr;
    AVFrame* rgba = av_frame_alloc();
    if (!rgba)
        return nullptr;
    // av_frame_get_buffer sizes the buffer from these three fields, so they have to be set first.
    rgba->format = AV_PIX_FMT_RGBA;
    rgba->width = decoded->width;
    rgba->height = decoded->height;
    if (av_frame_get_buffer(rgba, 0) < 0 ||
        sws_scale(m_sws, decoded->data, decoded->linesize, 0, decoded->height, rgba->data, rgba->linesize) <= 0) {
        av_frame_free(&rgba);
        return nullptr;
    }
    // The picture's own aspect comes first, then the stream's. A picture with 0:1 in a stream with
    // 16:15 gives 16:15; if both are 0:1 the frame gets 0:0.
    AVRational sar = decoded->sample_aspect_ratio.num > 0 ? decoded->sample_aspect_ratio : m_stream->Stream()->sample_aspect_ratio;
    const bool known = sar.num > 0 && sar.den > 0;
    // The new object owns rgba from here on, so it is not freed in this method.
    return Proc::IDataVideo::SP(new DataVideoFrame(rgba, known ? static_cast<std::uint32_t>(sar.num) : 0,
                                                   known ? static_cast<std::uint32_t>(sar.den) : 0));
}

}  // namespace Tavrin::ClientAPI::Details
