// Progress reports: throttled, and the remaining time leaves paused time out.
#include "Engine/Details/RunControl.h"
#include "Engine/EngineException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using Tavrin::Engine::TranscodeProgress;
using Tavrin::Engine::Details::RunControl;

namespace {

// Drives one RunControl per test against the real clock, so the bounds leave room for scheduling
// delays.
void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(RunControl, ReportsAtMostFourTimesASecond)
{
    RunControl control;
    int reports = 0;
    control.StartProgress(1000, [&](const TranscodeProgress&) { ++reports; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    // The modulo keeps the reported position below the total of 1000, however often the loop
    // spins.
    for (int64_t done = 0; std::chrono::steady_clock::now() < end; ++done)
        control.ReportProgress(done % 1000);
    EXPECT_GE(reports, 2);
    EXPECT_LE(reports, 3);
    control.FinishProgress();
    // Three reports in the loop, about 250 ms apart, plus one from finishing make four.
    EXPECT_EQ(reports, 4);
}

TEST(RunControl, RemainingTimeLeavesPausedTimeOut)
{
    RunControl control;
    TranscodeProgress last;
    control.StartProgress(1000, [&](const TranscodeProgress& p) { last = p; });
    control.ReportProgress(100);
    EXPECT_LT(last.remainingSeconds, 0);  // too early to tell
    control.Pause();
    Wait(2000);
    control.Resume();
    Wait(1050);
    control.ReportProgress(500);  // half done after about 1 s of work and 2 s of pause
    EXPECT_EQ(last.percent, 50);
    // Half the work took about 1.05 s, so about as much remains; counting the pause would give
    // about 3 s and break the upper bound.
    EXPECT_GE(last.remainingSeconds, 1);
    EXPECT_LE(last.remainingSeconds, 2);
}

TEST(RunControl, CheckpointWaitsWhilePausedAndThrowsOnceAborted)
{
    RunControl control;
    control.Checkpoint();
    control.Pause();
    std::thread resumer([&] {
        Wait(100);
        control.Resume();
    });
    const auto start = std::chrono::steady_clock::now();
    control.Checkpoint();
    // The resumer's 100 ms may begin before the start time is taken, hence 90.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    resumer.join();
    control.Abort();
    EXPECT_THROW(control.Checkpoint(), Tavrin::Engine::EngineException);
    // FFmpeg gives up a blocking call when its interrupt callback returns nonzero.
    EXPECT_EQ(RunControl::InterruptCallback(&control), 1);
}

}  // namespace
