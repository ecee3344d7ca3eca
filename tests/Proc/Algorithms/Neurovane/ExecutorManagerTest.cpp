// Ranking of executors by the background benchmark, and the process-wide holder.
#include "Core/CoreInitExtension.h"
#include "Proc/Algorithms/Neurovane/CPUExecutor.h"
#include "Proc/Algorithms/Neurovane/ExecutorManager.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/Algorithms/Neurovane/OrtEnv.h"
#include "Proc/ProcException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Tavrin::Proc::Onnx {
namespace {

using Type = NeuralNetworkModelInfo::ExecutorType;

// Reports a fixed time instead of running a model; counts the benchmarks it takes part in.
struct FakeState {
    // Atomic because a benchmark may run on another thread while the test reads. One state is
    // shared by the fakes of a test, so the count covers them all.
    std::atomic<int> measured{0};
    // Makes GetInfo throw, after the call has been counted.
    std::atomic<bool> fail{false};
    // Set as the last step before GetInfo returns, so true means a benchmark ran to its end.
    std::atomic<bool> finished{false};
};

// Stands in for a real provider: model and test function are ignored and the given time is
// returned. The state is held by shared_ptr, so a test can read it after the manager and its
// executors are gone.
class FakeExecutor : public IExecutor {
public:
    FakeExecutor(std::string name, Type type, int64_t time, std::shared_ptr<FakeState> state)
        : m_name(std::move(name)), m_type(type), m_time(time), m_state(std::move(state))
    {
    }
    std::optional<ExecutorInfo> GetInfo(const NeuralNetworkModelInfo&, const TestFunction&) const override
    {
        // Counted before the failure check, so attempts that throw count as well.
        ++m_state->measured;
        if (m_state->fail)
            throw std::runtime_error("provider cannot take the model");
        // The optional can be dereferenced unchecked, since GetDefaultInfo below always returns a
        // value.
        ExecutorInfo info = *GetDefaultInfo();
        info.testTime = m_time;
        m_state->finished = true;
        return info;
    }
    std::optional<ExecutorInfo> GetDefaultInfo() const override
    {
        // Fakes of type GPU get CPU options too, so no graphics hardware is needed. The time is
        // left at its default, which marks the entry as unmeasured.
        return ExecutorInfo(m_name, m_type, CPUExecutor::MakeOptions());
    }

private:
    std::string m_name;
    Type m_type;
    int64_t m_time;
    std::shared_ptr<FakeState> m_state;
};

class ExecutorManagerTest : public ::testing::Test {
protected:
    void Add(const std::string& name, Type type, int64_t time)
    {
        // The manager takes ownership of the fake; the fixture keeps only the shared state.
        manager.Register(std::make_unique<FakeExecutor>(name, type, time, state));
    }
    std::shared_ptr<FakeState> state = std::make_shared<FakeState>();
    // The path need not exist, because the fakes never open the model.
    ExecutorManager manager{ioPath("/nonexistent/test.onnx")};
};

TEST_F(ExecutorManagerTest, CpuRequestStartsNoBenchmarkAndIsUnmeasured)
{
    manager.Register(std::make_unique<CPUExecutor>());
    Add("gpu", Type::GPU, 5);
    const std::optional<ExecutorInfo> info = manager.GetBestExecutor(Type::CPU);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "Standart CPU executor");
    EXPECT_EQ(info->type, Type::CPU);
    // The largest int64 means "not measured", so it also loses against any real time.
    EXPECT_EQ(info->testTime, std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(info->sessionOptions);
    manager.StartAsyncInitializing(Type::CPU);
    // Neither the lookup nor the explicit start for the CPU may have called the GPU fake.
    EXPECT_EQ(state->measured, 0);
}

TEST_F(ExecutorManagerTest, AutoTakesTheFastestAndGpuStillFindsItsEntry)
{
    Add("cpu", Type::CPU, 100);
    Add("gpu", Type::GPU, 300);
    // The lower time wins: 100 against 300.
    const std::optional<ExecutorInfo> best = manager.GetBestExecutor(Type::AUTO);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->name, "cpu");
    EXPECT_EQ(best->testTime, 100);
    ASSERT_TRUE(best->sessionOptions);
    // The slower entry is kept as well and can still be asked for by its type.
    const std::optional<ExecutorInfo> gpu = manager.GetBestExecutor(Type::GPU);
    ASSERT_TRUE(gpu);
    EXPECT_EQ(gpu->name, "gpu");
    // Results stay: no second benchmark.
    EXPECT_EQ(state->measured, 2);
    // A type that no registered executor has gives an empty optional, not the fastest one.
    EXPECT_FALSE(manager.GetBestExecutor(static_cast<Type>(7)));
}

TEST_F(ExecutorManagerTest, EqualTimesKeepTheFirstRegistered)
{
    Add("cpu", Type::CPU, 50);
    Add("gpu", Type::GPU, 50);
    EXPECT_EQ(manager.GetBestExecutor(Type::AUTO)->name, "cpu");
    // Of two equal times only the first registered stays. The GPU entry is gone altogether, unlike
    // with 100 and 300 above, where both could be found.
    EXPECT_FALSE(manager.GetBestExecutor(Type::GPU));
}

TEST_F(ExecutorManagerTest, FailedBenchmarkReachesTheCallerAndRunsAgainNextTime)
{
    Add("cpu", Type::CPU, 10);
    state->fail = true;
    // The exception from the benchmark comes out of the call that needed its result, with its type
    // kept.
    EXPECT_THROW(manager.GetBestExecutor(Type::AUTO), std::runtime_error);
    state->fail = false;
    const std::optional<ExecutorInfo> best = manager.GetBestExecutor(Type::AUTO);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->testTime, 10);
    // One failed and one successful attempt: a failure is not stored as a result, or the count
    // would stay at 1.
    EXPECT_EQ(state->measured, 2);
}

TEST_F(ExecutorManagerTest, CpuExecutorMissingIsAnError)
{
    // The GPU entry must not be handed out in place of the missing CPU one.
    Add("gpu", Type::GPU, 5);
    try {
        manager.GetCPUExecutor();
        FAIL();
    } catch (const AlgorithmException& e) {
        EXPECT_STREQ(e.what(), "CPU executor not found!");
    }
}

TEST(ExecutorManagerLifetime, DestroyingWaitsForARunningBenchmark)
{
    // Declared outside the inner scope so that it can be read after the manager is destroyed.
    auto state = std::make_shared<FakeState>();
    {
        ExecutorManager manager{ioPath("/nonexistent/test.onnx")};
        manager.Register(std::make_unique<FakeExecutor>("cpu", Type::CPU, 1, state));
        // The scope ends right after the start, so the destructor may meet the benchmark before or
        // during its run. It has to wait for the end, because the benchmark uses an executor the
        // manager owns.
        manager.StartAsyncInitializing(Type::AUTO);
    }
    EXPECT_TRUE(state->finished);
}

TEST(ExecutorInfoCopy, CopiesGetTheirOwnOptions)
{
    ExecutorInfo a("x", Type::GPU, CPUExecutor::MakeOptions());
    a.testTime = 42;
    ExecutorInfo b = a;
    EXPECT_EQ(b.name, "x");
    EXPECT_EQ(b.type, Type::GPU);
    EXPECT_EQ(b.testTime, 42);
    ASSERT_TRUE(b.sessionOptions);
    // A copy clones the options, so changing those of one object leaves the other alone.
    EXPECT_NE(b.sessionOptions.get(), a.sessionOptions.get());
    ExecutorInfo empty;
    // Assigning an empty object must also clear the old options and put the time back to
    // unmeasured.
    b = empty;
    EXPECT_FALSE(b.sessionOptions);
    EXPECT_EQ(b.testTime, std::numeric_limits<int64_t>::max());
}

// Gives the text of the AlgorithmException that f throws, or an empty string if it throws nothing.
// Other exceptions pass through and fail the test.
template <class F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const AlgorithmException& e) {
        return e.what();
    }
    return {};
}

TEST(ExecutorManagerHolder, InitialisesOnceAndThroughTheCoreRegistry)
{
    // The holder is state of the whole process, so this test needs to begin with the manager not
    // initialised.
    EXPECT_EQ(MessageOf([] { GetExecutorManager(); }), "Executor manager not initialized.");
    EXPECT_EQ(MessageOf(DeinitializeExecutorManager), "Deinitializing failed: manager is not initialized.");

    // The returned names of what was started are needed again for RunDeinits below.
    const std::vector<std::string> started = Core::Utils::CoreInitExtension::RunInits({});
    EXPECT_NE(std::find(started.begin(), started.end(), "ONNX Executor Manager"), started.end());
    IExecutorManager& first = GetExecutorManager();
    EXPECT_EQ(MessageOf(InitializeExecutorManager), "Executor manager already initialized.");
    // The refused second initialisation must leave the first object in place, since callers hold
    // references to it.
    EXPECT_EQ(&GetExecutorManager(), &first);
    EXPECT_EQ(first.GetCPUExecutor().name, "Standart CPU executor");

    // The environment is made by its first user, once.
    EXPECT_EQ(OrtEnvInstance(), nullptr);
    // SharedOrtEnv creates the environment, while OrtEnvInstance only looks and returns null until
    // then.
    const std::shared_ptr<Ort::Env> env = SharedOrtEnv();
    ASSERT_TRUE(env);
    EXPECT_EQ(OrtEnvInstance(), env.get());
    EXPECT_EQ(SharedOrtEnv(), env);

    Core::Utils::CoreInitExtension::RunDeinits(started);
    // The local env still owns the environment here, yet the holder no longer hands it out after
    // the shutdown.
    EXPECT_EQ(OrtEnvInstance(), nullptr);
    EXPECT_FALSE(SharedOrtEnv());
    EXPECT_EQ(MessageOf([] { GetExecutorManager(); }), "Executor manager not initialized.");
}


// A file manager hands a thousand selected files over on the command line; the process
// must make the runtime's environment with them under the usual 8 MB stack.
TEST(ExecutorManagerHolder, AProcessWithAThousandLongFileNamesOnItsCommandLineMakesTheEnvironment)
{
    // The child is this same program, limited to the test above, which creates the environment.
    std::vector<std::string> arguments{"/proc/self/exe",
                                       "--gtest_filter=ExecutorManagerHolder.InitialisesOnceAndThroughTheCoreRegistry"};
    for (int i = 0; i < 1000; ++i)
        arguments.push_back("/home/someone/Videos/a folder with a long name/a rather long file name number " +
                            std::to_string(i) + ".mp4");
    // Pointers are taken only when the list is complete, because growing the vector could move the
    // strings. execv needs the null at the end.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 8 << 20 is 8388608 bytes. Set in the child, the limit leaves this process alone and
        // stays in force through execv. The names add up to about 85 KB.
        rlimit stack{8u << 20, 8u << 20};
        setrlimit(RLIMIT_STACK, &stack);
        const int null = open("/dev/null", O_WRONLY);
        // Keeps the child's own test report out of this one; its error output stays visible.
        dup2(null, STDOUT_FILENO);
        execv("/proc/self/exe", argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and static destructors copied
        // from the parent, and 127 makes the check below fail.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checked first so that a crash is reported with its signal; an exit code of 0 means the
    // child's test passed.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace Tavrin::Proc::Onnx
