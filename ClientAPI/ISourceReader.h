#pragma once
// An opened media source: its container description and its streams. Shared by
// reference count; the source stays open while the reader or one of its streams is held.
#include "Core/Property.h"
#include "Core/RefCountable.h"
#include "Proc/IReaderStream.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace Tavrin::ClientAPI {

class ISourceReader : public IRefCountable {
public:
    using SP = boost::intrusive_ptr<ISourceReader>;

    // A tree holding Conf::IFormatFile::TAG_CONTAINER with the container id.
    virtual Core::Property GetContainerInfo() const = 0;
    virtual std::uint32_t GetStreamCount() const = 0;
    // Throws std::out_of_range for an index at or past GetStreamCount().
    virtual Proc::IReaderStream::SP GetStream(std::uint32_t index) const = 0;
};

}  // namespace Tavrin::ClientAPI
