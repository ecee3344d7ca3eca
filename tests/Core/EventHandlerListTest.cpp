#include "Core/EventHandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tavrin::Core::EventHandlerList;
using Tavrin::Core::SyncExecutePolicy;

struct IObserver {
    virtual ~IObserver() = default;
    virtual void OnValue(int value) = 0;
};

struct Recorder : IObserver {
    Recorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnValue(int value) override { m_log.push_back(m_name + ":" + std::to_string(value)); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

TEST(EventHandlerList, CallsInRegistrationOrderIgnoringNullAndDuplicates)
{
    std::vector<std::string> log;
    Recorder a(log, "a"), b(log, "b");
    EventHandlerList<IObserver, SyncExecutePolicy> list;
    list.Add(&b);
    list.Add(nullptr);
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Size(), 2u);

    list.Execute(&IObserver::OnValue, 7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:7", "a:7"}));

    list.Remove(&b);
    list.Remove(&b);  // already gone: nothing happens
    log.clear();
    list.Execute(&IObserver::OnValue, 8);
    EXPECT_EQ(log, (std::vector<std::string>{"a:8"}));
}

// An observer that unregisters itself and another one while being notified.
struct SelfRemover : IObserver {
    EventHandlerList<IObserver>* list = nullptr;
    IObserver* other = nullptr;
    int calls = 0;
    void OnValue(int) override
    {
        ++calls;
        list->Remove(this);
        list->Remove(other);
    }
};

TEST(EventHandlerList, RemovalsDuringNotificationApplyAtOnceAdditionsFromTheNextOne)
{
    std::vector<std::string> log;
    EventHandlerList<IObserver> list;
    SelfRemover remover;
    Recorder late(log, "late"), later(log, "later");
    remover.list = &list;
    remover.other = &later;
    list.Add(&remover);
    list.Add(&later);

    struct Adder : IObserver {
        EventHandlerList<IObserver>* list;
        IObserver* toAdd;
        void OnValue(int) override { list->Add(toAdd); }
    } adder;
    adder.list = &list;
    adder.toAdd = &late;
    list.Add(&adder);

    list.Execute(&IObserver::OnValue, 1);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(log.empty());  // "later" was removed before its turn; "late" waits for the next pass

    log.clear();
    list.Execute(&IObserver::OnValue, 2);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"late:2"}));
}

TEST(EventHandlerList, NotificationsFromTwoThreadsNeverInterleave)
{
    struct Checker : IObserver {
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        void OnValue(int) override
        {
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            std::this_thread::yield();
            inside.fetch_sub(1);
        }
    };
    Checker first, second;
    EventHandlerList<IObserver> list;
    list.Add(&first);
    list.Add(&second);
    auto run = [&] {
        for (int i = 0; i < 2000; ++i)
            list.Execute(&IObserver::OnValue, i);
    };
    std::thread t1(run), t2(run);
    t1.join();
    t2.join();
    EXPECT_FALSE(first.overlapped);
    EXPECT_FALSE(second.overlapped);
}

// One registration of a Probe; outlives the probe so the probe's calls can be checked.
struct ProbeState {
    std::atomic<bool> entered{false};
    std::atomic<bool> destroyed{false};
    std::atomic<bool> calledWhenDestroyed{false};
};

// Stays inside its call for a while, so a removal on another thread lands mid-call.
struct Probe : IObserver {
    explicit Probe(ProbeState& state) : m_state(state) {}
    void OnValue(int) override
    {
        if (m_state.destroyed)
            m_state.calledWhenDestroyed = true;
        m_state.entered = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (m_state.destroyed)
            m_state.calledWhenDestroyed = true;
    }
    ProbeState& m_state;
};

enum class Removal { Remove, Clear };

class EventHandlerListRemoval : public ::testing::TestWithParam<Removal> {};

// One thread notifies without pause while another registers a probe, waits until the
// probe is being called, unregisters it and marks it destroyed at once, as an owner
// would destroy it. Probes are kept in memory so a late call shows as a failure, not a crash.
TEST_P(EventHandlerListRemoval, ObserverIsNeitherCalledNorRunningOnceRemovalReturns)
{
    constexpr int rounds = 200;
    std::vector<ProbeState> states(rounds);
    EventHandlerList<IObserver> list;
    std::atomic<bool> stop{false};
    std::thread notifier([&] {
        while (!stop)
            list.Execute(&IObserver::OnValue, 1);
    });
    std::vector<std::unique_ptr<Probe>> probes;
    for (ProbeState& state : states) {
        Probe* probe = probes.emplace_back(std::make_unique<Probe>(state)).get();
        list.Add(probe);
        while (!state.entered)
            std::this_thread::yield();
        if (GetParam() == Removal::Remove)
            list.Remove(probe);
        else
            list.Clear();
        state.destroyed = true;
    }
    stop = true;
    notifier.join();
    int late = 0;
    for (const ProbeState& state : states)
        late += state.calledWhenDestroyed ? 1 : 0;
    EXPECT_EQ(late, 0) << "of " << rounds << " probes were still called after their removal returned";
}

INSTANTIATE_TEST_SUITE_P(Both, EventHandlerListRemoval, ::testing::Values(Removal::Remove, Removal::Clear),
                         [](const ::testing::TestParamInfo<Removal>& row) {
                             return row.param == Removal::Remove ? "Remove" : "Clear";
                         });

// An observer that throws out of a notification leaves the list usable: a later removal
// from another thread returns, and the next notification reaches everyone.
TEST(EventHandlerList, ObserverThrowingLeavesTheListUsable)
{
    struct Thrower : IObserver {
        void OnValue(int) override { throw std::runtime_error("observer failed"); }
    } thrower;
    std::vector<std::string> log;
    Recorder after(log, "after");
    EventHandlerList<IObserver> list;
    list.Add(&thrower);
    list.Add(&after);
    EXPECT_THROW(list.Execute(&IObserver::OnValue, 1), std::runtime_error);
    std::thread([&] { list.Remove(&thrower); }).join();
    list.Execute(&IObserver::OnValue, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"after:2"}));
}

}  // namespace
