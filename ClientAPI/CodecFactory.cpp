/*
 * Makes decoding video streams and answers which codecs and accelerators can be used.
 * CreateVideoStream accepts a reader stream only if it is one of this engine's own video streams,
 * then wraps it in a VideoDecodeStream. The query methods keep no state; they pass the question to
 * Conf or walk libavcodec's list of codecs on each call.
 */
#include "ClientAPI/CodecFactory.h"

#include "ClientAPI/Details/SourceReader.h"
#include "ClientAPI/Details/VideoDecodeStream.h"
#include "Conf/CodecSelection.h"
#include "Conf/FFmpegIds.h"
#include "Proc/ProcException.h"
#include "Shared/ImplNames.h"

namespace Tavrin::ClientAPI {
namespace {

class CodecFactory : public Proc::ICodecFactory {
public:
    Proc::IVideoStream::SP CreateVideoStream(const Proc::IReaderStream::SP& stream, const Core::Property& options) override
    {
        // The decoder needs the demuxer behind the stream, which only the concrete ReaderStream
        // exposes. A null stream also ends up as null here and gets the same exception.
        boost::intrusive_ptr<Details::ReaderStream> ours(dynamic_cast<Details::ReaderStream*>(stream.get()));
        if (!ours)
            TAVRIN_THROW(Proc::ProcException, "the stream does not come from OpenSource");
        if (ours->GetMediaType() != Proc::IReaderStream::MEDIA_VIDEO)
            TAVRIN_THROW(Proc::ProcException, "the stream is not video");
        // No decoder is opened yet; that happens in Prepare, or in the first GetFrame.
        return Proc::IVideoStream::SP(new Details::VideoDecodeStream(std::move(ours), options));
    }

    std::vector<std::string> GetDecoderAccelerators(int) const override { return Conf::GetHardwareAccelerators(false); }
    std::vector<std::string> GetEncoderAccelerators(int) const override { return Conf::GetHardwareAccelerators(true); }
    std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& accelerator) const override
    {
        return Conf::GetAcceleratedCodecs(accelerator, false);
    }
    std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& accelerator) const override
    {
        return Conf::GetAcceleratedCodecs(accelerator, true);
    }
    std::vector<std::string> GetEncoders(const std::string& codecId, bool software, bool hardware) const override
    {
        std::vector<std::string> names;
        const AVCodecID id = Conf::ToAVCodecID(codecId);
        // An unknown codec id gives an empty list, not an exception.
        if (id == AV_CODEC_ID_NONE)
            return names;
        // av_codec_iterate keeps its place in this pointer, which must start as null.
        void* it = nullptr;
        while (const AVCodec* codec = av_codec_iterate(&it)) {
            if (codec->id != id || !av_codec_is_encoder(codec) || !Conf::IsEncoderAllowed(codec))
                continue;
            // In the test below && binds tighter than ?:, so a software encoder depends on the
            // software flag alone, while any other needs both the hardware flag and the device.
            const bool isSoftware = Conf::ImplementationOf(codec) == Proc::ImplNames::FFMPEG;
            // A hardware encoder counts only while its device is present.
            if (isSoftware ? software : hardware && Conf::HasHardwareEncoder(codecId))
                names.emplace_back(codec->name);
        }
        return names;
    }
};

}  // namespace

std::shared_ptr<Proc::ICodecFactory> CreateCodecFactory()
{
    return std::make_shared<CodecFactory>();
}

}  // namespace Tavrin::ClientAPI
