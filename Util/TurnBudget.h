#pragma once
// One time budget per turn of a thread's event loop, shared by everything that works
// through a backlog a slice at a time there (forwarded calls, row widgets, sums). Each
// slicer alone kept to a few milliseconds, but a dozen of them in one pass of the posted
// events added up to a stall; together they now keep to one budget per pass.
//
// A slicer asks Start() when its event arrives and works while Left() holds. A slicer
// that used the budget up posts its continuation with LowPriority(), one that found it
// used up with NormalPriority(), so the ones that waited go first in the next pass.
// The window's repaint after a pass is paid from the same time: the window tells each
// repaint's cost (ChargeRepaint) and every budget opened leaves room for the next one.
// Work whose cost is known from before asks Fits() first, so a dear call waits for a
// pass of its own instead of overrunning one that is half spent.
// Owner thread only; each thread has its own budget.
#include <chrono>

namespace Tavrin::Util {

class TurnBudget {
public:
    using Clock = std::chrono::steady_clock;
    // Half of a 16 ms frame: Qt's GLib dispatcher runs two passes of posted events before
    // it lets timers and input in again, so two budgets lie between those turns.
    static constexpr std::chrono::milliseconds kBudget{4};

    // At least this much of a pass is for sliced work, however dear the repaints.
    static constexpr std::chrono::microseconds kLeastWork{500};

    // Opens this pass's budget if none is open; false when it is already spent.
    static bool Start();
    // Work expected to take this long fits in what is left, or nothing has run in this
    // pass yet (so every pass makes progress). A true answer counts as work begun.
    static bool Fits(Clock::duration expected);
    // The window's repaint took this long: later budgets leave room for one like it.
    static void ChargeRepaint(Clock::duration cost);
    // The calling thread's CPU time so far, to tell what a repaint cost from the time the
    // thread waited for a core on a busy machine (the wall clock where there is no such clock).
    static Clock::duration ThreadCpuTime();
    // The room budgets leave for the repaint now.
    static Clock::duration RepaintRoom();
    // Time remains in this pass's budget.
    static bool Left();
    // What remains of this pass's budget (zero when none is open).
    static Clock::duration Remaining();
    static int LowPriority();
    static int NormalPriority();
    // For work that did not fit: right after the marker that opens the next pass, so it
    // finds that pass's budget whole.
    static int FirstPriority();

    // What a kind of work has cost lately: the dearest of the recent costs, forgotten
    // a little at each new one, so one dear call is not forgotten at once.
    class Typical {
    public:
        void Add(Clock::duration cost);
        Clock::duration Get() const { return m_cost; }

    private:
        Clock::duration m_cost{};
    };
};

}  // namespace Tavrin::Util
