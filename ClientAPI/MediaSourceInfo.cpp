/*
 * Turns one local media file into a self-contained description of its container and streams.
 * Create opens the path with OpenLocalInput, passes the demuxer's streams in order through
 * DescribeStream, and adds the container's name, duration, size and bit rate. The results are
 * copied into strings, numbers and property trees, so the finished object does not depend on the
 * opened input. Values the demuxer does not know end up as 0, an empty string or an absent
 * property.
 */
#include "ClientAPI/MediaSourceInfo.h"

#include "ClientAPI/OpenSource.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Engine/Details/AvInput.h"
#include "Proc/IReaderStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <array>

namespace Tavrin::ClientAPI {
namespace {

// Copies the value, because the entry belongs to the demuxer's dictionary. With flags 0 the whole
// key must match but case is ignored, so "LANGUAGE" is found as well; a missing key gives an empty
// string.
std::string Tag(const AVDictionary* metadata, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value ? entry->value : std::string();
}

MediaSourceInfo::Stream DescribeStream(const AVStream& stream)
{
    const AVCodecParameters& par = *stream.codecpar;
    MediaSourceInfo::Stream out;
    switch (par.codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        out.mediaType = Proc::IReaderStream::MEDIA_VIDEO;
        out.codec = Core::Property(Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
        break;
    case AVMEDIA_TYPE_AUDIO:
        out.mediaType = Proc::IReaderStream::MEDIA_AUDIO;
        out.codec = Core::Property(Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO);
        break;
    case AVMEDIA_TYPE_SUBTITLE:
        out.mediaType = Proc::IReaderStream::MEDIA_SUBTITLE;
        out.codec = Core::Property("$$FORMAT_CODEC$$");
        break;
    default:
        // Data and attachment streams get an entry too, which keeps the indexes here equal to the
        // demuxer's stream indexes.
        out.mediaType = Proc::IReaderStream::MEDIA_OTHER;
        out.codec = Core::Property("$$FORMAT_CODEC$$");
        break;
    }
    out.codec.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, std::string(avcodec_get_name(par.codec_id)));
    // A codec id may lack a descriptor or a long name; codecName then stays empty, while the short
    // name set above is there in any case.
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get(par.codec_id); descriptor && descriptor->long_name)
        out.codecName = descriptor->long_name;
    out.language = Tag(stream.metadata, "language");
    out.title = Tag(stream.metadata, "title");

    out.formatCodec = Core::Property("$$FORMAT_CODEC$$");
    // When the rate is unknown both tags are left out, so readers must test for the tag, not for a
    // value of 0.
    if (par.bit_rate > 0) {
        out.formatCodec.SetChildT(Conf::IFormatCodec::TAG_BITRATE, static_cast<std::int64_t>(par.bit_rate));
        // A container that states one rate for the stream gives no sign of VBR; call it what it says.
        out.formatCodec.SetChildT(Conf::IFormatCodec::TAG_BITRATE_MODE, Conf::IFormatCodec::TAG_BITRATE_MODE_CBR);
    }

    if (par.codec_type == AVMEDIA_TYPE_VIDEO) {
        out.codec.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, static_cast<std::int64_t>(par.width));
        out.codec.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, static_cast<std::int64_t>(par.height));
        // The average rate comes first; r_frame_rate stands in when the demuxer has no average.
        // The fraction is kept exact: 30000/1001 is stored as those two numbers, not as 29.97.
        // Without a usable rate TAG_FPS is absent.
        const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        if (rate.num > 0 && rate.den > 0) {
            Core::Property fps(Conf::IFormatCodecVideo::TAG_FPS);
            fps.SetChildT(Conf::IFormatCodecVideo::TAG_NUM, static_cast<std::int64_t>(rate.num));
            fps.SetChildT(Conf::IFormatCodecVideo::TAG_DEN, static_cast<std::int64_t>(rate.den));
            out.codec.SetChild(Conf::IFormatCodecVideo::TAG_FPS, std::move(fps));
        }
    } else if (par.codec_type == AVMEDIA_TYPE_AUDIO) {
        out.codec.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, static_cast<std::int64_t>(par.sample_rate));
        std::array<char, 64> layout{};
        // A negative result is an error and leaves the tag out; a description longer than the
        // buffer is cut to 63 characters.
        if (av_channel_layout_describe(&par.ch_layout, layout.data(), layout.size()) > 0)
            out.codec.SetChildT(Conf::IFormatCodecAudio::TAG_LAYOUT, std::string(layout.data()));
    }
    return out;
}

}  // namespace

std::shared_ptr<MediaSourceInfo> MediaSourceInfo::Create(const ioPath& path)
{
    Engine::Details::InputRequest request;
    request.files = {path};
    Engine::Details::OpenedInput input = Engine::Details::OpenLocalInput(request);
    if (!input.Ok())
        TAVRIN_THROW(SourceOpenException, input.description);
    const AVFormatContext& ctx = *input.ctx;
    std::vector<Stream> streams;
    for (unsigned i = 0; i < ctx.nb_streams; ++i)
        streams.push_back(DescribeStream(*ctx.streams[i]));
    // An unknown duration is AV_NOPTS_VALUE, a large negative number, and becomes 0 here.
    const std::int64_t duration = ctx.duration > 0 ? ctx.duration : 0;  // AV_TIME_BASE is microseconds
    return std::make_shared<MediaSourceInfo>(ctx.iformat && ctx.iformat->long_name ? ctx.iformat->long_name : "",
                                             duration, input.bytes, ctx.bit_rate > 0 ? ctx.bit_rate : 0,
                                             std::move(streams));
}

MediaSourceInfo::MediaSourceInfo(std::string containerName, std::int64_t durationUs, std::int64_t sizeBytes,
                                 std::int64_t bitrate, std::vector<Stream> streams)
    : m_containerName(std::move(containerName)), m_durationUs(durationUs), m_sizeBytes(sizeBytes),
      m_bitrate(bitrate), m_streams(std::move(streams))
{
}

}  // namespace Tavrin::ClientAPI
