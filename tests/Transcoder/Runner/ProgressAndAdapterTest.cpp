// Total progress and remaining time over a run's units, and the capability results'
// way to the GUI thread.
#include "Transcoder/Runner/ProgressMeter.h"
#include "Transcoder/Runner/TranscoderFeaturesAdapter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace Tavrin::Runner {
namespace {

using namespace std::chrono_literals;
using Clock = ProgressMeter::Clock;

TEST(ProgressMeter, WeighsUnitsByTheirWorkAndEstimatesFromTimeSpent)
{
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({1000, 3000}, t0);
    ASSERT_TRUE(meter.ItemProgress(0, t0));
    auto r = meter.ItemProgress(100, t0 + 10s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->percent, 25);
    EXPECT_EQ(r->remainingSeconds, 30);
    meter.NextUnit();
    r = meter.ItemProgress(50, t0 + 20s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->percent, 62);
    EXPECT_EQ(r->remainingSeconds, 12);
    EXPECT_EQ(meter.Finished().percent, 100);
}

TEST(ProgressMeter, PausedTimeIsNotCounted)
{
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({1000}, t0);
    ASSERT_TRUE(meter.ItemProgress(0, t0));
    ASSERT_TRUE(meter.ItemProgress(50, t0 + 10s));
    meter.Pause(t0 + 10s);
    meter.Resume(t0 + 110s);
    const auto r = meter.ItemProgress(75, t0 + 115s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->remainingSeconds, 5);  // 15 s of work for three quarters
}

// A slow start (opening, loading a model) before the first frames is not a rate: the
// estimate runs from the first report on, and is unknown until some progress follows it.
TEST(ProgressMeter, TheStartUpBeforeTheFirstReportIsNotExtrapolated)
{
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({8000000}, t0);
    auto r = meter.ItemProgress(1, t0 + 3s);
    ASSERT_TRUE(r);
    EXPECT_LT(r->remainingSeconds, 0);
    r = meter.ItemProgress(11, t0 + 4s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->percent, 11);
    EXPECT_LT(r->remainingSeconds, 0) << "within the encoders' warm-up";
    r = meter.ItemProgress(51, t0 + 8s);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->remainingSeconds, 5);  // 10 % a second; from the start it would say 8 s
    // A new run starts its own count.
    meter.Begin({1000}, t0 + 20s);
    r = meter.ItemProgress(40, t0 + 30s);
    ASSERT_TRUE(r);
    EXPECT_LT(r->remainingSeconds, 0);
}

// Two units of one weight, the second twice as dear: halfway through it, what is left of it
// goes by its own rate, not by the average that the cheap first unit keeps low.
TEST(ProgressMeter, AUnitDearerThanItsWeightTellsItsOwnRemainder)
{
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({1000, 1000}, t0);
    for (int p = 0; p <= 100; p += 10)
        meter.ItemProgress(p, t0 + std::chrono::seconds(p / 10));
    meter.NextUnit();
    std::optional<ProgressMeter::Report> r;
    for (int p = 0; p <= 50; p += 5)
        r = meter.ItemProgress(p, t0 + 10s + std::chrono::seconds(p / 5));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->percent, 75);
    EXPECT_EQ(r->remainingSeconds, 10);  // the average alone would say 7
}

// Two 22.5 s items that take 22 s each, whose encoder swallows its first 9 % at once (its
// look-ahead): every figure shown is within 15 % of the time really left, the first among them.
TEST(ProgressMeter, TheEncodersFirstFramesDoNotMakeTheEstimateLow)
{
    constexpr double kUnitSeconds = 22.0, kBurst = 0.09, kBurstSeconds = 0.3;
    const auto percentAt = [&](double t) {
        const double f = t < kBurstSeconds ? kBurst * t / kBurstSeconds
                                           : kBurst + (1 - kBurst) * (t - kBurstSeconds) / (kUnitSeconds - kBurstSeconds);
        return static_cast<int>(std::min(1.0, f) * 100);
    };
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({1000, 1000}, t0);
    int shown = 0;
    for (int unit = 0; unit < 2; ++unit) {
        for (double t = 0; t < kUnitSeconds; t += 0.05) {
            const double now = unit * kUnitSeconds + t;
            const auto r = meter.ItemProgress(percentAt(t), t0 + std::chrono::microseconds(static_cast<std::int64_t>(now * 1e6)));
            if (!r || r->remainingSeconds < 0)
                continue;
            const double left = 2 * kUnitSeconds - now;
            EXPECT_NEAR(r->remainingSeconds, left, std::max(0.15 * left, 1.0))
                << "at " << now << " s" << (shown == 0 ? ", the first figure" : "");
            ++shown;
        }
        meter.NextUnit();
    }
    EXPECT_GT(shown, 50);  // a figure about every half second
}

TEST(ProgressMeter, ReportsAtMostFourTimesASecond)
{
    ProgressMeter meter;
    const Clock::time_point t0{};
    meter.Begin({1000}, t0);
    EXPECT_TRUE(meter.ItemProgress(0, t0).has_value());
    EXPECT_FALSE(meter.ItemProgress(1, t0 + 100ms).has_value());
    int reports = 0;
    for (int ms = 0; ms < 1000; ms += 10)
        reports += meter.ItemProgress(ms / 10, t0 + 1s + std::chrono::milliseconds(ms)) ? 1 : 0;
    EXPECT_LE(reports, 4);
    EXPECT_GE(reports, 3);
    const auto unknown = [] {
        ProgressMeter m;
        m.Begin({1000});
        return m.ItemProgress(0);
    }();
    ASSERT_TRUE(unknown);
    EXPECT_LT(unknown->remainingSeconds, 0);
}

class GuiThreadHandler : public ITranscoderFeaturesHandler {
public:
    void SetPresetsCapabilities(std::map<std::string, TranscodingFeatures> c) override
    {
        onGuiThread = onGuiThread && std::this_thread::get_id() == gui;
        presets = std::move(c);
        order.push_back(0);
    }
    void SetItemCapabilities(std::uint32_t uid, TranscodingFeatures f, bool) override
    {
        onGuiThread = onGuiThread && std::this_thread::get_id() == gui;
        items[uid] = f;
        order.push_back(uid);
    }
    std::thread::id gui = std::this_thread::get_id();
    bool onGuiThread = true;
    std::map<std::string, TranscodingFeatures> presets;
    std::map<std::uint32_t, TranscodingFeatures> items;
    std::vector<std::uint32_t> order;
};

TEST(TranscoderFeaturesAdapter, CallsTheTargetOnItsOwnThreadInOrder)
{
    GuiThreadHandler target;
    TranscoderFeaturesAdapter adapter(&target);
    std::thread engine([&] {
        adapter.SetItemCapabilities(7, TranscodingFeatureNoReencoding, false);
        adapter.SetPresetsCapabilities({{"mp4", TranscodingFeatureNone}});
        adapter.SetItemCapabilities(8, TranscodingFeatureNone, true);
    });
    engine.join();
    EXPECT_TRUE(target.order.empty());  // nothing before the GUI thread runs its loop
    QElapsedTimer timer;
    timer.start();
    while (target.order.size() < 3 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(target.order, (std::vector<std::uint32_t>{7, 0, 8}));
    EXPECT_TRUE(target.onGuiThread);
    EXPECT_EQ(target.items[7], TranscodingFeatureNoReencoding);
    EXPECT_EQ(target.presets.at("mp4"), TranscodingFeatureNone);
}

}  // namespace
}  // namespace Tavrin::Runner
