/*
 * Opens a media file and describes its container and streams. OpenSource moves the opened demuxer
 * into a SourceContext, and SourceReader then creates one ReaderStream for each stream found.
 * These objects all hold a reference to the context, so the demuxer outlives the reader while a
 * stream is still in use. Descriptions are built on each call from the demuxer's own data.
 */
#include "ClientAPI/Details/SourceReader.h"

#include "ClientAPI/OpenSource.h"
#include "Conf/FFmpegIds.h"
#include "Conf/IFormatCodec.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Engine/Details/AvInput.h"

#include <glog/logging.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <stdexcept>

namespace Tavrin::ClientAPI {
namespace Details {

ReaderStream::ReaderStream(boost::intrusive_ptr<SourceContext> source, std::uint32_t index)
    : m_source(std::move(source)), m_index(index)
{
}

AVStream* ReaderStream::Stream() const
{
    // The pointer belongs to the demuxer and must not be kept beyond the SourceContext. The index
    // is not checked here; SourceReader passes only indexes below nb_streams.
    return m_source->Get()->streams[m_index];
}

int ReaderStream::GetMediaType() const
{
    switch (Stream()->codecpar->codec_type) {
    case AVMEDIA_TYPE_VIDEO:
        return MEDIA_VIDEO;
    case AVMEDIA_TYPE_AUDIO:
        return MEDIA_AUDIO;
    case AVMEDIA_TYPE_SUBTITLE:
        return MEDIA_SUBTITLE;
    default:
        return MEDIA_OTHER;
    }
}

Core::Property ReaderStream::GetCodecInfo() const
{
    const AVCodecParameters* par = Stream()->codecpar;
    const int type = GetMediaType();
    // Subtitle and other streams get a general root name, and no more than the codec id and
    // bitrate below it.
    Core::Property tree(type == MEDIA_VIDEO ? Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO
                        : type == MEDIA_AUDIO ? Conf::IFormatCodecAudio::TAG_FORMAT_CODEC_AUDIO
                                              : std::string("$$FORMAT_CODEC$$"));
    tree.SetChildT(Conf::IFormatCodec::TAG_CODEC_ID, std::string(avcodec_get_name(par->codec_id)));
    // FFmpeg leaves bit_rate at 0 when it is unknown, so the tag is left out instead of claiming a
    // rate of zero.
    if (par->bit_rate > 0)
        tree.SetChildT(Conf::IFormatCodec::TAG_BITRATE, static_cast<std::int64_t>(par->bit_rate));
    if (type == MEDIA_VIDEO) {
        tree.SetChildT(Conf::IFormatCodecVideo::TAG_WIDTH, static_cast<std::int64_t>(par->width));
        tree.SetChildT(Conf::IFormatCodecVideo::TAG_HEIGHT, static_cast<std::int64_t>(par->height));
    } else if (type == MEDIA_AUDIO) {
        tree.SetChildT(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE, static_cast<std::int64_t>(par->sample_rate));
    }
    return tree;
}

SourceReader::SourceReader(boost::intrusive_ptr<SourceContext> source) : m_source(std::move(source))
{
    // Position in m_streams equals the demuxer's stream index, which decoding later compares with
    // each packet's stream_index.
    for (unsigned i = 0; i < m_source->Get()->nb_streams; ++i)
        m_streams.push_back(new ReaderStream(m_source, i));
}

Core::Property SourceReader::GetContainerInfo() const
{
    const AVFormatContext* ctx = m_source->Get();
    Core::Property tree(Conf::IFormatFile::TAG_CONTAINER);
    // For "clip.mkv" this is ".mkv", passed on below as "mkv". An empty extension skips substr(1),
    // which would throw on an empty string; a null url is handled as an empty path.
    const std::string ext = std::filesystem::path(ctx->url ? ctx->url : "").extension().string();
    tree.SetChildT(Conf::IFormatFile::TAG_CONTAINER, Conf::ContainerIdOfInput(ctx->iformat, ext.empty() ? ext : ext.substr(1)));
    return tree;
}

std::uint32_t SourceReader::GetStreamCount() const
{
    return static_cast<std::uint32_t>(m_streams.size());
}

Proc::IReaderStream::SP SourceReader::GetStream(std::uint32_t index) const
{
    if (index >= m_streams.size())
        throw std::out_of_range("no stream " + std::to_string(index) + " in the source");
    return m_streams[index];
}

}  // namespace Details

ISourceReader::SP OpenSource(const ioPath& path)
{
    Engine::Details::InputRequest request;
    request.files = {path};
    Engine::Details::OpenedInput opened = Engine::Details::OpenLocalInput(request);
    if (!opened.Ok())
        TAVRIN_THROW(SourceOpenException, "cannot open " + path.utf8string() + " as media: " + opened.description);
    // Incomplete stream information does not stop the opening, so callers may meet streams with
    // some values unset.
    if (opened.streamInfoError < 0)
        VLOG(1) << "Incomplete stream information for " << path;
    // The context takes over the demuxer here, before the reader exists, so a throw while building
    // the reader still releases it.
    boost::intrusive_ptr<Details::SourceContext> source(new Details::SourceContext(std::move(opened.ctx)));
    return ISourceReader::SP(new Details::SourceReader(std::move(source)));
}

}  // namespace Tavrin::ClientAPI
