#include "App/Patents/PatentActivator.h"

#include "Conf/FFmpegIds.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace Tavrin::App {

namespace {

class FFmpegPatentActivator : public RefCountImpl<Proc::IPatentActivator> {
public:
    bool IsCodecActivated(const std::string& codecId) const override
    {
        const AVCodecID id = Conf::ToAVCodecID(codecId);
        return id != AV_CODEC_ID_NONE && (avcodec_find_encoder(id) || avcodec_find_decoder(id));
    }
};

}  // namespace

Proc::IPatentActivator::Ptr CreatePatentActivator(const std::shared_ptr<IPatentsSettingsManager>&,
                                                  const std::shared_ptr<ILinksManager>&, const std::string&,
                                                  const Core::Version&)
{
    return Proc::IPatentActivator::Ptr(new FFmpegPatentActivator);
}

}  // namespace Tavrin::App
