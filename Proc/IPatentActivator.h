#pragma once
// Activates licences of patented codecs for the processing core; the core and the main
// window hold it for the run. Callable from any thread.
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

#include <string>

namespace Tavrin::Proc {

class IPatentActivator : public IRefCountable {
public:
    using Ptr = boost::intrusive_ptr<IPatentActivator>;

    // Whether the codec (a Conf::IFormatCodec id) may be used.
    virtual bool IsCodecActivated(const std::string& codecId) const = 0;
};

}  // namespace Tavrin::Proc
