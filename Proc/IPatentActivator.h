#pragma once
// Activates licences of patented codecs for the processing core; the core and the main
// window hold it for the run. Here every codec FFmpeg has is usable without a licence, so
// holding it is all there is to do.
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

namespace Tavrin::Proc {

class IPatentActivator : public IRefCountable {
public:
    using Ptr = boost::intrusive_ptr<IPatentActivator>;
};

}  // namespace Tavrin::Proc
