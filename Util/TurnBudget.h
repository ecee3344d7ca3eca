#pragma once
// One time budget per turn of a thread's event loop, shared by everything that works
// through a backlog a slice at a time there (forwarded calls, row widgets, sums). Each
// slicer alone kept to a few milliseconds, but a dozen of them in one pass of the posted
// events added up to a stall; together they now keep to one budget per pass.
//
// A slicer asks Start() when its event arrives and works while Left() holds. A slicer
// that used the budget up posts its continuation with LowPriority(), one that found it
// used up with NormalPriority(), so the ones that waited go first in the next pass.
// Owner thread only; each thread has its own budget.
#include <chrono>

namespace Tavrin::Util {

class TurnBudget {
public:
    using Clock = std::chrono::steady_clock;
    // Half of a 16 ms frame: Qt's GLib dispatcher runs two passes of posted events before
    // it lets timers and input in again, so two budgets lie between those turns.
    static constexpr std::chrono::milliseconds kBudget{4};

    // Opens this pass's budget if none is open; false when it is already spent.
    static bool Start();
    // Time remains in this pass's budget.
    static bool Left();
    // What remains of this pass's budget (zero when none is open).
    static Clock::duration Remaining();
    static int LowPriority();
    static int NormalPriority();
};

}  // namespace Tavrin::Util
