#pragma once
// Makes the decoding streams of the engine. Callable from any thread.
#include "Core/Property.h"
#include "Proc/IReaderStream.h"
#include "Proc/IVideoStream.h"

#include <string>
#include <vector>

namespace Tavrin::Proc {

class ICodecFactory {
public:
    virtual ~ICodecFactory() = default;
    // A decoding stream over a video reader stream. Options are decoder settings by name
    // (text children); empty options take the defaults. Throws ProcException for a stream
    // that is not video or has no decoder.
    virtual IVideoStream::SP CreateVideoStream(const IReaderStream::SP& stream, const Core::Property& options) = 0;

    // Hardware accelerators by implementation name (ImplNames::NVENC, NVDEC, INTEL_MEDIA_HW, ...):
    // those usable on this machine now (flags: 0), and the codec ids one of them handles,
    // whether or not its device is present. Codecs recorded as broken are left out.
    virtual std::vector<std::string> GetDecoderAccelerators(int flags) const = 0;
    virtual std::vector<std::string> GetEncoderAccelerators(int flags) const = 0;
    virtual std::vector<std::string> GetAcceleratedDecoderCodecs(const std::string& accelerator) const = 0;
    virtual std::vector<std::string> GetAcceleratedEncoderCodecs(const std::string& accelerator) const = 0;

    // The names of the encoders of a codec id the engine may use now, software ones and / or
    // hardware ones; empty when none (and for a factory that cannot tell).
    virtual std::vector<std::string> GetEncoders(const std::string& codecId, bool software, bool hardware) const
    {
        (void)codecId, (void)software, (void)hardware;
        return {};
    }
};

}  // namespace Tavrin::Proc
