#pragma once
// A decoding video stream over a reader stream, made by the codec factory. Used from one
// thread at a time. Set up in two steps before the first frame:
//   Prepare(index, linked)  the stream's output position and the stream it keeps time
//                           with (empty: none);
//   Prepare()               opens the decoder; throws ProcException when it cannot.
// GetFrame() then gives the decoded frames in order, and an empty pointer at the end
// of the stream (or when nothing can be decoded any more).
#include "Core/RefCountable.h"
#include "Proc/IDataVideo.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

namespace Tavrin::Proc {

class IVideoStream : public IRefCountable {
public:
    using SP = boost::intrusive_ptr<IVideoStream>;

    virtual void Prepare(std::uint32_t index, const SP& linked) = 0;
    virtual void Prepare() = 0;
    virtual IDataVideo::SP GetFrame() = 0;
};

}  // namespace Tavrin::Proc
