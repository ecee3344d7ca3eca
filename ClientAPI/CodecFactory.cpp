#include "ClientAPI/CodecFactory.h"

#include "ClientAPI/Details/SourceReader.h"
#include "ClientAPI/Details/VideoDecodeStream.h"
#include "Conf/CodecSelection.h"
#include "Proc/ProcException.h"

namespace Tavrin::ClientAPI {
namespace {

class CodecFactory : public Proc::ICodecFactory {
public:
    Proc::IVideoStream::SP CreateVideoStream(const Proc::IReaderStream::SP& stream, const Core::Property& options) override
    {
        boost::intrusive_ptr<Details::ReaderStream> ours(dynamic_cast<Details::ReaderStream*>(stream.get()));
        if (!ours)
            TAVRIN_THROW(Proc::ProcException, "the stream does not come from OpenSource");
        if (ours->GetMediaType() != Proc::IReaderStream::MEDIA_VIDEO)
            TAVRIN_THROW(Proc::ProcException, "the stream is not video");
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
};

}  // namespace

std::shared_ptr<Proc::ICodecFactory> CreateCodecFactory()
{
    return std::make_shared<CodecFactory>();
}

}  // namespace Tavrin::ClientAPI
