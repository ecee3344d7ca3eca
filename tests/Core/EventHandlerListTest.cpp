#include "Core/EventHandlerList.h"

#include <gtest/gtest.h>

#include <atomic>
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

TEST(EventHandlerList, ChangesDuringNotificationApplyFromTheNextOne)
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
    EXPECT_EQ(log, (std::vector<std::string>{"later:1"}));  // still in this pass's copy; "late" not yet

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

}  // namespace
