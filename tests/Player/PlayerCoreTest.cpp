// The playback engine on a generated clip: order, seeking, stepping, pausing, the end,
// the acknowledgements, the sound and the output view's edits.
#include "Engine/FrameExtractor.h"
#include "Player/AudioOutputDevice.h"
#include "Player/PlayerCoreImpl.h"
#include "PlayerTestSupport.h"
#include "support/MediaFixture.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

using namespace Tavrin;
using namespace Tavrin::Test;
using Player::IPlayerControl;

namespace {

constexpr int64_t kFrame = 40000;

class PlayerCore : public testing::Test {
protected:
    void SetUp() override
    {
        player = std::make_unique<Player::PlayerCoreImpl>();
        player->GetEventSender().Register(&observer);
        player->SetVideoRenderer(renderer);
    }
    void TearDown() override
    {
        player->GetEventSender().Unregister(&observer);
        player.reset();
    }

    // Hands the clip over (as the controller does, under its hand-over lock) and waits
    // for both acknowledgements and the first picture.
    void GivenClip(Engine::FilterChain filters = {}, bool withAudio = true)
    {
        const QString clip = PlayerClip();
        const size_t acks = observer.CountOf(IPlayerControl::psStreamAudioHasBeenSet);
        {
            std::lock_guard lock(observer.handOver);
            Engine::FilterChain sound;
            sound.keep = filters.keep;
            player->SetStreams(ViewOf(clip, filters), withAudio ? ViewOf(clip, sound) : nullptr);
        }
        ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psStreamAudioHasBeenSet) > acks; }));
        ASSERT_TRUE(WaitFor([&] { return renderer->Count() > 0; }));
    }

    // Seeks and waits until the picture of the new position is on screen.
    int64_t ShownAfter(const std::function<void()>& action)
    {
        const size_t before = renderer->Count();
        action();
        EXPECT_TRUE(WaitFor([&] { return renderer->Count() > before; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // nothing else follows while paused
        EXPECT_EQ(renderer->Count(), before + 1);
        return renderer->Last() ? renderer->Last()->PtsUs() : -1;
    }

    RecordingObserver observer;
    std::shared_ptr<RecordingRenderer> renderer = std::make_shared<RecordingRenderer>();
    std::unique_ptr<Player::PlayerCoreImpl> player;
};

TEST_F(PlayerCore, PlaysEveryPictureInOrderToTheEnd)
{
    GivenClip();
    EXPECT_EQ(renderer->Shown(), std::vector<int64_t>{0});  // the first picture at once, still paused
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psPlaybackStoppedOnEOS) == 1; }));
    const auto shown = renderer->Shown();
    ASSERT_GE(shown.size(), 2u);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_GT(shown[i], shown[i - 1]) << "at " << i;
    EXPECT_EQ(shown.back(), 49 * kFrame);
    EXPECT_EQ(player->GetPosition(), 49 * kFrame);
    EXPECT_EQ(observer.LastPosition(), 49 * kFrame);
    EXPECT_FALSE(player->IsPlaying());
    const auto statuses = observer.Statuses();
    EXPECT_EQ(std::vector<int>(statuses.end() - 2, statuses.end()),
              (std::vector<int>{IPlayerControl::psPlaybackStarted, IPlayerControl::psPlaybackStoppedOnEOS}));
}

TEST_F(PlayerCore, EveryHandOverIsAcknowledgedAfterItReturned)
{
    // The observer's status handler takes the lock held around SetStreams: an
    // acknowledgement from inside the call would never finish.
    for (int i = 0; i < 3; ++i) {
        std::lock_guard lock(observer.handOver);
        player->SetStreams(i == 1 ? ViewOf(PlayerClip()) : nullptr, nullptr);
    }
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psStreamAudioHasBeenSet) == 3; }));
    EXPECT_EQ(observer.CountOf(IPlayerControl::psStreamVideoHasBeenSet), 3u);
}

struct SeekRow {
    const char* name;
    int64_t target;
    int64_t shown;
};

class PlayerSeek : public PlayerCore, public testing::WithParamInterface<SeekRow> {};

TEST_P(PlayerSeek, ShowsThePictureOfTheTimestamp)
{
    GivenClip();
    const int64_t shown = ShownAfter([&] { player->Seek(GetParam().target); });
    EXPECT_EQ(shown, GetParam().shown);
    EXPECT_EQ(player->GetPosition(), GetParam().shown);

    Engine::FrameExtractor extractor;
    extractor.Open(ioPath::from(PlayerClip()));
    EXPECT_EQ(renderer->LastImage(), extractor.ExtractFrame(GetParam().target));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PlayerSeek,
    testing::Values(SeekRow{"Start", 0, 0}, SeekRow{"OnAKeyframe", 10 * kFrame, 10 * kFrame},
                    SeekRow{"BetweenKeyframes", 17 * kFrame, 17 * kFrame},
                    SeekRow{"BetweenTwoPictures", 17 * kFrame + 25000, 17 * kFrame},
                    SeekRow{"JustAfterTheStart", 1, 0}, SeekRow{"JustBeforeAKeyframe", 10 * kFrame - 1, 9 * kFrame}, SeekRow{"PastTheEnd", 5000000, 49 * kFrame}),
    [](const testing::TestParamInfo<SeekRow>& row) { return std::string(row.param.name); });

TEST_F(PlayerCore, ASeekRightAfterAHandOverAppliesToTheNewStreams)
{
    GivenClip();
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() >= 3; }));
    // As a rebuild of the net does: new streams, then back to where playback was.
    player->Pause();
    const size_t count = renderer->Count();
    player->SetStreams(ViewOf(PlayerClip()), nullptr);
    player->Seek(30 * kFrame);
    // The new streams may show their first picture before the seek lands; a dropped seek never shows 30.
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() > count && renderer->Shown().back() == 30 * kFrame; }));
    EXPECT_TRUE(WaitFor([&] { return player->GetPosition() == 30 * kFrame; }));
}

TEST_F(PlayerCore, StepsOnePictureForwardAndBack)
{
    GivenClip();
    EXPECT_EQ(ShownAfter([&] { player->Seek(10 * kFrame); }), 10 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->StepForward(); }), 11 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->StepForward(); }), 12 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->StepBack(); }), 11 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->StepBack(); }), 10 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->StepBack(); }), 9 * kFrame);  // back across a keyframe
    EXPECT_EQ(ShownAfter([&] { player->GoToLastFrame(); }), 49 * kFrame);
    EXPECT_EQ(ShownAfter([&] { player->GoToFirstFrame(); }), 0);
}

TEST_F(PlayerCore, PauseHoldsThePosition)
{
    GivenClip();
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() >= 5; }));
    player->Pause();
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psPlaybackStopped) == 1; }));
    const size_t count = renderer->Count();
    const int64_t position = player->GetPosition();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(renderer->Count(), count);
    EXPECT_EQ(player->GetPosition(), position);

    // Playing on continues from there, not from where the clock would have been.
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() > count; }));
    EXPECT_EQ(renderer->Shown()[count], position + kFrame);
}

TEST_F(PlayerCore, PlaysAgainFromTheStartAfterTheEnd)
{
    GivenClip();
    player->Seek(48 * kFrame);
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psPlaybackStoppedOnEOS) == 1; }));
    const size_t count = renderer->Count();
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return renderer->Count() > count; }));
    EXPECT_EQ(renderer->Shown()[count], 0);
}

TEST_F(PlayerCore, TheSoundIsPlayedWholeAndInTime)
{
    auto audio = std::make_shared<RealTimeAudio>();
    player->SetAudioRenderer(audio);
    GivenClip();
    player->Play();
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psPlaybackStoppedOnEOS) == 1; }));
    // The whole 2 s of tone reached the device (AAC's priming may take a few ms).
    EXPECT_NEAR(audio->AudibleUs(), 2000000, 60000);
    // A 440 Hz tone: about 2 x 440 zero crossings a second.
    const auto samples = audio->Audible();
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        crossings += (samples[i - 1] < 0) != (samples[i] < 0);
    EXPECT_NEAR(crossings, 2 * 440 * 2, 40);
    EXPECT_EQ(renderer->Shown().back(), 49 * kFrame);
}

TEST_F(PlayerCore, TheOutputViewShowsTheEditedPicture)
{
    Engine::FilterChain filters;
    filters.keep = {{1000000, Engine::kOpenEnd}};
    filters.video = {Engine::CropStep{8, 4, 96, 64}, Engine::TransposeStep{1}, Engine::FlipStep{true, false}};
    GivenClip(filters);
    ShownAfter([&] { player->Seek(5 * kFrame); });
    Engine::FrameExtractor extractor;
    extractor.Open(ioPath::from(PlayerClip()));
    extractor.SetFilters(filters);
    const QImage expected = extractor.ExtractFrame(5 * kFrame, Engine::FrameKind::Processed);
    EXPECT_EQ(expected.size(), QSize(64, 96));
    EXPECT_EQ(renderer->LastImage(), expected);
    EXPECT_EQ(player->GetDuration(), 1000000);  // the kept second only
}

TEST_F(PlayerCore, AnUnreadableFileIsReportedAndTheNextOnePlays)
{
    const QString text = MediaFixture::Path(Media::TextAsMp4);
    {
        std::lock_guard lock(observer.handOver);
        player->SetStreams(ViewOf(text), ViewOf(text));
    }
    ASSERT_TRUE(WaitFor([&] { return !observer.Errors().empty(); }));
    EXPECT_EQ(observer.CountOf(IPlayerControl::psStreamVideoHasBeenSet), 1u);
    player->Play();  // nothing to play: no crash, the end at once
    GivenClip();
    EXPECT_EQ(renderer->Last()->PtsUs(), 0);
}

// Collects the engine's log lines.
class LogLines : public google::LogSink {
public:
    void send(google::LogSeverity, const char*, const char*, int, const struct ::tm*, const char* message, size_t length) override
    {
        std::lock_guard lock(mutex);
        lines.emplace_back(message, length);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(PlayerCore, LogsEachStatusByName)
{
    LogLines log;
    google::AddLogSink(&log);
    GivenClip();
    player->Play();
    player->Pause();
    ASSERT_TRUE(WaitFor([&] { return observer.CountOf(IPlayerControl::psPlaybackStopped) == 1; }));
    google::RemoveLogSink(&log);
    auto has = [&](const std::string& line) { return std::find(log.lines.begin(), log.lines.end(), line) != log.lines.end(); };
    EXPECT_TRUE(has("The player status is now [psStreamVideoHasBeenSet]."));
    EXPECT_TRUE(has("The player status is now [psPlaybackStarted]."));
    EXPECT_TRUE(has("The player status is now [psPlaybackStopped]."));
    EXPECT_STREQ(Player::StatusName(static_cast<IPlayerControl::Statuses>(42)), "unknown");
}

}  // namespace

namespace {

TEST(VideoFrame, AnOverlayIsACopyInPixelFormat28)
{
    QImage image(3, 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    image.setPixel(1, 1, qRgba(200, 100, 50, 255));
    const auto frame = Tavrin::Player::VideoFrame::FromImage(image);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->PixelFormat(), 28);
    image.fill(Qt::black);  // the caller's pixels may change at once
    const QImage shown = frame->Image();
    EXPECT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixel(1, 1), qRgba(200, 100, 50, 255));
    EXPECT_EQ(shown.pixel(0, 0), qRgba(10, 20, 30, 255));
    EXPECT_FALSE(Tavrin::Player::VideoFrame::FromImage(QImage()));
}

// Without a sound server a device may be listed and fail to open: the start says so, and the
// player keeps time by the system clock instead of waiting for pulls that never come.
TEST(AudioOutput, AStartedOutputPullsSamplesOrTheStartFails)
{
    struct Counting : Player::IAudioSampleSource {
        std::atomic<int> reads{0};
        void ReadSamples(char* data, size_t bytes, int64_t) override
        {
            std::memset(data, 0, bytes);
            ++reads;
        }
    } source;
    Player::AudioOutputDevice device;
    if (!device.Start({}, &source))
        return;  // no output here
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.reads == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    device.Stop();
    EXPECT_GT(source.reads.load(), 0) << "an output that said it started must pull samples";
}

}  // namespace
