#pragma once
// Runs functions on the thread that created the forwarder.
//
// Forward may be called from any thread; the function is always queued (never run
// inside Forward, even on the owner thread) and runs later from the owner thread's
// event loop. Functions run one at a time in the order Forward received them.
// Functions still queued when the forwarder is destroyed are discarded unrun. A burst
// of functions runs a few milliseconds' worth per turn of the owner's event loop, within
// the budget all slicers of the thread share (TurnBudget), so the thread's timers, input
// and painting are served in between.
#include "Core/PropagateConstPtr.h"

#include <functional>

namespace Tavrin::Util {

class FunctorExecutionForwarder {
public:
    using Functor = std::function<void()>;

    FunctorExecutionForwarder();
    ~FunctorExecutionForwarder();
    FunctorExecutionForwarder(const FunctorExecutionForwarder&) = delete;
    FunctorExecutionForwarder& operator=(const FunctorExecutionForwarder&) = delete;

    void Forward(Functor functor);

private:
    struct Impl;
    PropagateConstPtr<Impl> m_impl;
};

}  // namespace Tavrin::Util
