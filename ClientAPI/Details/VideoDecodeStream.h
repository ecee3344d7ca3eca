/*
 * Holds the state of one decoding pass: the stream it reads, the decoder objects made by Prepare,
 * and the flags that mark its end.
 */
#pragma once
// A decoding video stream over one stream of a SourceReader; frames come out as RGBA.
#include "ClientAPI/Details/SourceReader.h"
#include "Core/Property.h"
#include "Core/RefCountable.h"
#include "Proc/IVideoStream.h"

// Declared here so that users of this header do not need FFmpeg's own.
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;

namespace Tavrin::ClientAPI::Details {

class VideoDecodeStream : public RefCountImpl<Proc::IVideoStream> {
public:
    VideoDecodeStream(boost::intrusive_ptr<ReaderStream> stream, Core::Property options);
    ~VideoDecodeStream() override;
    // The raw FFmpeg pointers are freed in the destructor, so a copy would free them twice.
    VideoDecodeStream(const VideoDecodeStream&) = delete;
    VideoDecodeStream& operator=(const VideoDecodeStream&) = delete;

    void Prepare(std::uint32_t index, const SP& linked) override;
    void Prepare() override;
    Proc::IDataVideo::SP GetFrame() override;

private:
    Proc::IDataVideo::SP ToRgba(const AVFrame* decoded);

    boost::intrusive_ptr<ReaderStream> m_stream;
    Core::Property m_options;
    std::uint32_t m_index = 0;
    SP m_linked;
    AVCodecContext* m_decoder = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_decoded = nullptr;
    SwsContext* m_sws = nullptr;
    // Set when reading stops, while m_ended follows once GetFrame has no more to give. Neither is
    // ever cleared, so a stream decodes only once.
    bool m_flushing = false;
    bool m_ended = false;
};

}  // namespace Tavrin::ClientAPI::Details
