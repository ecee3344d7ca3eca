// The player's sound output on a machine where it cannot be opened (no sound server): it
// fails once, and later players do not try again, so the system's errors come once.
#include "Player/AudioOutputDevice.h"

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

// What the process writes to its standard error while the call runs.
template <class F>
QByteArray PrintedWhile(F&& call)
{
    QTemporaryDir dir;
    const QString capture = QDir(dir.path()).filePath("stderr.txt");
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* file = std::fopen(QFile::encodeName(capture).constData(), "w");
    if (saved < 0 || !file)
        return "cannot capture";
    dup2(fileno(file), STDERR_FILENO);
    call();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    QFile read(capture);
    read.open(QIODevice::ReadOnly);
    return read.readAll();
}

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
    const QByteArray printed = PrintedWhile([&] {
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
