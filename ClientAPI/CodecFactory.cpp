#include "ClientAPI/CodecFactory.h"

#include "ClientAPI/Details/SourceReader.h"
#include "ClientAPI/Details/VideoDecodeStream.h"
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
};

}  // namespace

std::shared_ptr<Proc::ICodecFactory> CreateCodecFactory()
{
    return std::make_shared<CodecFactory>();
}

}  // namespace Tavrin::ClientAPI
