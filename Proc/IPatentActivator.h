#pragma once
// Activates licences of patented codecs for the processing core; the core holds it for
// the run.
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

namespace Tavrin::Proc {

class IPatentActivator : public IRefCountable {
public:
    using Ptr = boost::intrusive_ptr<IPatentActivator>;
};

}  // namespace Tavrin::Proc
