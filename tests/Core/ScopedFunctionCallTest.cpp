/*
 * Checks a scope guard that runs one function at start and another on destruction, the second only
 * if the first completed. The last constructor argument false puts the start off until Start is
 * called.
 */
#include "Core/ScopedFunctionCall.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using Tavrin::Core::ScopedFunctionCall;

TEST(ScopedFunctionCall, StopRunsOnlyIfStartRan)
{
    std::string log;
    {
        ScopedFunctionCall now([&] { log += "start "; }, [&] { log += "stop "; });
    }
    EXPECT_EQ(log, "start stop ");

    log.clear();
    {
        ScopedFunctionCall deferred([&] { log += "start "; }, [&] { log += "stop "; }, false);
        EXPECT_FALSE(deferred.IsStarted());
    }
    EXPECT_EQ(log, "");

    log.clear();
    {
        ScopedFunctionCall deferred([&] { log += "start "; }, [&] { log += "stop "; }, false);
        deferred.Start();
        // A second Start does nothing, so the log holds one start and one stop.
        deferred.Start();
    }
    EXPECT_EQ(log, "start stop ");
}

TEST(ScopedFunctionCall, AThrowingStartDoesNotCountAsStarted)
{
    bool stopped = false;
    {
        ScopedFunctionCall call([] { throw std::runtime_error("no"); }, [&] { stopped = true; }, false);
        // The exception passes through to the caller, and the object stays unstarted.
        EXPECT_THROW(call.Start(), std::runtime_error);
        EXPECT_FALSE(call.IsStarted());
    }
    EXPECT_FALSE(stopped);
}
