#pragma once
// Makes the decoding streams of the engine. Callable from any thread.
#include "Core/Property.h"
#include "Proc/IReaderStream.h"
#include "Proc/IVideoStream.h"

namespace Tavrin::Proc {

class ICodecFactory {
public:
    virtual ~ICodecFactory() = default;
    // A decoding stream over a video reader stream. Options are decoder settings by name
    // (text children); empty options take the defaults. Throws ProcException for a stream
    // that is not video or has no decoder.
    virtual IVideoStream::SP CreateVideoStream(const IReaderStream::SP& stream, const Core::Property& options) = 0;
};

}  // namespace Tavrin::Proc
