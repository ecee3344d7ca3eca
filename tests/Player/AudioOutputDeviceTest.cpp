// The player's sound output on a machine where it cannot be opened (no sound server): it
// fails once, and later players do not try again, so the system's errors come once.
#include "Player/AudioOutputDevice.h"
#include "support/StandardError.h"

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace Tavrin::Player {
namespace {

// Lines the sound output itself logs.
class DeviceLines : public google::LogSink {
public:
    DeviceLines() { google::AddLogSink(this); }
    ~DeviceLines() override { google::RemoveLogSink(this); }
    void send(google::LogSeverity, const char*, const char* file, int, const struct ::tm*, const char*, size_t) override
    {
        if (std::string(file).find("AudioOutputDevice") != std::string::npos)
            ++count;
    }
    std::atomic<int> count{0};
};

class Silence : public IAudioSampleSource {
public:
    void ReadSamples(char* data, size_t bytes, int64_t) override { std::fill(data, data + bytes, 0); }
};

TEST(AudioOutputDevice, ThatCannotOpenIsTriedOncePerSession)
{
    Silence source;
    auto first = CreateAudioOutputDevice();
    if (first->Start(AudioFormat{}, &source)) {
        first->Stop();
        GTEST_SKIP() << "this machine has a working sound output";
    }
    bool again = true, other = true, available = true;
    DeviceLines said;
    const QByteArray printed = Tavrin::Test::StandardErrorWhile([&] {
        again = first->Start(AudioFormat{}, &source);
        auto second = CreateAudioOutputDevice();  // the next player's
        other = second->Start(AudioFormat{44100, 2}, &source);
        available = IsSoundOutputAvailable();  // asked before a notification sound
    });
    EXPECT_FALSE(available);
    EXPECT_FALSE(again);
    EXPECT_FALSE(other);
    EXPECT_EQ(printed, QByteArray());
    EXPECT_EQ(said.count, 0) << "the failure was told when it happened";
}

}  // namespace
}  // namespace Tavrin::Player
