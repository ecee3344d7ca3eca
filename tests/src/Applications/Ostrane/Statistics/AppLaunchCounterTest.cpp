// The process-wide launch counter, from before its first use to a change made behind its back.
#include "src/Applications/Ostrane/Statistics/AppLaunchCounter.h"
#include "src/Applications/Ostrane/Statistics/StatisticsFixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Tavrin::Test {
namespace {

using Converter::AppLaunchCounter;

TEST(AppLaunchCounterTest, CountsThisStartOnceAndReadsTheSettingAtEachCall)
{
    try {
        AppLaunchCounter::GetInstance();
        FAIL() << "a counter existed before Initialize";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Usage of uninitialized AppLaunchCounter! Call Initialize() first!");
    }
    try {
        AppLaunchCounter::Initialize(nullptr);
        FAIL() << "a null settings manager was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid settingsManager");
    }
    EXPECT_THROW(AppLaunchCounter::GetInstance(), std::logic_error) << "a failed Initialize leaves no counter";

    // No stored count: this start is the first.
    auto settings = std::make_shared<MapSettings>();
    AppLaunchCounter& counter = AppLaunchCounter::Initialize(settings);
    EXPECT_TRUE(counter.IsInitialized());
    EXPECT_EQ(counter.GetTotalLaunchCount(), 1u);
    EXPECT_EQ(settings->GetInt64(AppLaunchCounter::KEY_TOTAL_PROGRAM_EXECUTIONS_COUNT, 0), 1);

    // A second Initialize counts nothing and keeps the first manager.
    auto other = std::make_shared<MapSettings>();
    EXPECT_EQ(&AppLaunchCounter::Initialize(other), &counter);
    EXPECT_EQ(&AppLaunchCounter::GetInstance(), &counter);
    EXPECT_EQ(counter.GetTotalLaunchCount(), 1u);
    EXPECT_EQ(other->GetInt64(AppLaunchCounter::KEY, -1), -1);

    // Changed elsewhere: the next read sees it.
    settings->SetInt64(AppLaunchCounter::KEY, 41);
    EXPECT_EQ(AppLaunchCounter::GetInstance().GetTotalLaunchCount(), 41u);
    counter.SetTotalLaunchCount(5);
    EXPECT_EQ(settings->GetInt64(AppLaunchCounter::KEY, 0), 5);
}

}  // namespace
}  // namespace Tavrin::Test
