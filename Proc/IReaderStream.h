#pragma once
// One stream of an opened source, as a reader hands it to the codec factory. Shared by
// reference count between the reader and the decoding streams made over it; it keeps
// the source open while it is held.
#include "Core/Property.h"
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace Tavrin::Proc {

class IReaderStream : public IRefCountable {
public:
    using SP = boost::intrusive_ptr<IReaderStream>;

    enum MediaType : int { MEDIA_OTHER = 0, MEDIA_VIDEO = 1, MEDIA_AUDIO = 2, MEDIA_SUBTITLE = 3 };

    // Position of the stream in its source.
    virtual std::uint32_t GetIndex() const = 0;
    virtual int GetMediaType() const = 0;
    // The stream's codec description (Conf::IFormatCodecVideo / IFormatCodecAudio tree).
    virtual Core::Property GetCodecInfo() const = 0;
};

}  // namespace Tavrin::Proc
