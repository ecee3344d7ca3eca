#include "Util/FunctorExecutionForwarder.h"

#include "Util/TurnBudget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Tavrin::Util::FunctorExecutionForwarder;
using Tavrin::Util::TurnBudget;

// Runs the event loop until the condition holds or two seconds pass.
bool ProcessEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class FunctorExecutionForwarderTest : public testing::Test {
protected:
    // Nothing queued by one test may run in the next.
    void TearDown() override { QCoreApplication::processEvents(); }
};

TEST_F(FunctorExecutionForwarderTest, RunsLaterOnTheOwnerThreadNeverInsideForward)
{
    FunctorExecutionForwarder forwarder;
    bool ran = false;
    QThread* ranOn = nullptr;
    forwarder.Forward([&] {
        ran = true;
        ranOn = QThread::currentThread();
    });
    EXPECT_FALSE(ran) << "a forwarded call must be queued even on the owner thread";
    ASSERT_TRUE(ProcessEventsUntil([&] { return ran; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST_F(FunctorExecutionForwarderTest, CallsFromOtherThreadsRunOnOwnerInTheirOrder)
{
    FunctorExecutionForwarder forwarder;
    std::vector<int> order;
    std::atomic<int> offOwner{0};
    QThread* const owner = QThread::currentThread();
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i)
            forwarder.Forward([&order, &offOwner, owner, i] {
                if (QThread::currentThread() != owner)
                    ++offOwner;
                order.push_back(i);
            });
    });
    worker.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 500; }));
    EXPECT_EQ(offOwner.load(), 0);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(FunctorExecutionForwarderTest, PendingCallsAreDroppedWhenDestroyed)
{
    auto calls = std::make_shared<int>(0);
    {
        FunctorExecutionForwarder forwarder;
        for (int i = 0; i < 10; ++i)
            forwarder.Forward([calls] { ++*calls; });
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(*calls, 0);
}

TEST_F(FunctorExecutionForwarderTest, DestroyedOnAnotherThreadStillDropsPendingCalls)
{
    auto calls = std::make_shared<int>(0);
    auto forwarder = std::make_unique<FunctorExecutionForwarder>();
    forwarder->Forward([calls] { ++*calls; });
    std::thread([&] { forwarder.reset(); }).join();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(*calls, 0);
}

TEST_F(FunctorExecutionForwarderTest, ACallMayForwardAnotherAndAThrowingCallStopsNothing)
{
    FunctorExecutionForwarder forwarder;
    std::vector<int> order;
    forwarder.Forward([&] {
        order.push_back(1);
        forwarder.Forward([&] { order.push_back(3); });
    });
    forwarder.Forward([] { throw std::runtime_error("boom"); });
    forwarder.Forward([&] { order.push_back(2); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A burst whose calls together outlast a turn of the event loop must let the loop serve
// its timers in between, and still run every call in order.
TEST_F(FunctorExecutionForwarderTest, ALongBurstLetsTimersRunBetweenItsCalls)
{
    FunctorExecutionForwarder forwarder;
    std::vector<int> order;
    constexpr int kCalls = 60;
    for (int i = 0; i < kCalls; ++i)
        forwarder.Forward([&order, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            order.push_back(i);
        });
    int timerSawCalls = -1;
    QTimer::singleShot(0, [&] { timerSawCalls = static_cast<int>(order.size()); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return order.size() == kCalls; }));
    EXPECT_GE(timerSawCalls, 1);
    EXPECT_LT(timerSawCalls, kCalls) << "the timer waited for the whole burst";
    for (int i = 0; i < kCalls; ++i)
        ASSERT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST_F(FunctorExecutionForwarderTest, ACallThatDestroysItsForwarderDropsTheRest)
{
    auto forwarder = std::make_unique<FunctorExecutionForwarder>();
    std::vector<int> ran;
    forwarder->Forward([&] { ran.push_back(1); });
    forwarder->Forward([&] {
        ran.push_back(2);
        forwarder.reset();
    });
    forwarder->Forward([&] { ran.push_back(3); });
    ProcessEventsUntil([&] { return !forwarder; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

}  // namespace

namespace {

// Runs a function when its event arrives: a slicer of the test's own.
class EventRunner : public QObject {
public:
    explicit EventRunner(std::function<void()> run) : m_run(std::move(run)) {}
    void Post(int priority) { QCoreApplication::postEvent(this, new QEvent(QEvent::User), priority); }

protected:
    void customEvent(QEvent*) override { m_run(); }

private:
    std::function<void()> m_run;
};

}  // namespace

// Several forwarders each began a call near the end of a pass and overran it together: a
// call as dear as its forwarder's recent ones waits for a pass with room, and gets it next.
TEST_F(FunctorExecutionForwarderTest, ADearCallWaitsForThePassAfterOneAlreadyWorkedIn)
{
    FunctorExecutionForwarder forwarder;
    const auto dear = [] { std::this_thread::sleep_for(TurnBudget::kBudget + std::chrono::milliseconds(2)); };
    bool warmedUp = false;
    forwarder.Forward([&] {
        dear();
        warmedUp = true;
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return warmedUp; }));

    // The probe is the first event of the pass after the one the slicer worked in.
    bool nextPassBegun = false;
    EventRunner probe([&] { nextPassBegun = true; });
    EventRunner slicer([&] {
        ASSERT_TRUE(TurnBudget::Start());
        ASSERT_TRUE(TurnBudget::Fits(std::chrono::microseconds(0)));
        probe.Post(Qt::HighEventPriority + 1);
    });
    QCoreApplication::processEvents();  // an empty pass first: the last budget closes
    slicer.Post(Qt::NormalEventPriority);
    std::vector<bool> ranInLaterPass;
    forwarder.Forward([&] {
        dear();
        ranInLaterPass.push_back(nextPassBegun);
    });
    ASSERT_TRUE(ProcessEventsUntil([&] { return !ranInLaterPass.empty(); }));
    EXPECT_TRUE(ranInLaterPass.front()) << "the dear call ran in the pass another slicer had worked in";
}

// The window's repaint is paid from the passes' budget, and every pass still does some work.
TEST_F(FunctorExecutionForwarderTest, ABudgetLeavesRoomForTheLastRepaintAndAlwaysLetsTheFirstWorkIn)
{
    const auto freshPass = [] {
        // The marker of an open budget closes it in the next pass.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    freshPass();
    TurnBudget::ChargeRepaint(std::chrono::milliseconds(3));
    ASSERT_TRUE(TurnBudget::Start());
    EXPECT_LE(TurnBudget::Remaining(), TurnBudget::kBudget - std::chrono::milliseconds(3));
    EXPECT_TRUE(TurnBudget::Fits(std::chrono::hours(1))) << "nothing ran yet in this pass";
    EXPECT_FALSE(TurnBudget::Fits(std::chrono::hours(1)));

    // A repaint dearer than the whole budget leaves the least share of work, not nothing.
    TurnBudget::ChargeRepaint(std::chrono::milliseconds(40));
    freshPass();
    ASSERT_TRUE(TurnBudget::Start());
    EXPECT_LE(TurnBudget::Remaining(), TurnBudget::kLeastWork);
    EXPECT_TRUE(TurnBudget::Fits(std::chrono::milliseconds(2)));

    // Later cheap repaints give the room back.
    for (int i = 0; i < 200; ++i)
        TurnBudget::ChargeRepaint(std::chrono::microseconds(0));
    EXPECT_LT(TurnBudget::RepaintRoom(), std::chrono::microseconds(1));
    freshPass();
}
