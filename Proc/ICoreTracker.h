#pragma once
// The usage tracker the processing core reports its events to; the core only holds it.
#include "Core/RefCountable.h"

#include <boost/intrusive_ptr.hpp>

namespace Tavrin::Proc {

class ICoreTracker : public IRefCountable {
public:
    using Ptr = boost::intrusive_ptr<ICoreTracker>;
};

}  // namespace Tavrin::Proc
