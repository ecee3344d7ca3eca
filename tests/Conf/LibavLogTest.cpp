// FFmpeg's messages end up in the program log at their own level, never on the console.
#include "Conf/LibavLog.h"

#include <gtest/gtest.h>
#include <glog/logging.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Glog keeps a bare pointer to the sink, so the object registers itself when built and must
// unregister before it dies. It sees the messages logged in between, whichever severity they have.
class Collector : public google::LogSink {
public:
    Collector() { google::AddLogSink(this); }
    ~Collector() override { google::RemoveLogSink(this); }

    void send(google::LogSeverity severity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override
    {
        // The text is given by pointer and length, so the copy relies on the length and not on a
        // terminating zero.
        lines.emplace_back(severity, std::string(message, length));
    }

    std::vector<std::pair<google::LogSeverity, std::string>> lines;
};

// What the process writes to stderr while the function runs; glog itself keeps off it.
template <class F>
std::string Stderr(F&& f)
{
    const int saved = FLAGS_stderrthreshold;
    FLAGS_stderrthreshold = google::GLOG_FATAL;
    char name[] = "/tmp/libavlogXXXXXX";
    const int file = mkstemp(name);
    // Text buffered before the switch must go to the old stderr, and text buffered by the function
    // must reach the file before the switch back.
    std::fflush(stderr);
    const int old = dup(2);
    // Replacing descriptor 2 itself also catches code that writes to it without going through
    // stdio.
    dup2(file, 2);
    f();
    std::fflush(stderr);
    dup2(old, 2);
    close(old);
    std::string text;
    // The writes left the shared file offset at the end, so reading without rewinding would return
    // nothing.
    lseek(file, 0, SEEK_SET);
    char buf[4096];
    for (ssize_t n; (n = read(file, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(file);
    unlink(name);
    FLAGS_stderrthreshold = saved;
    return text;
}

TEST(LibavLog, GoesToTheLogAtMatchingLevels)
{
    Tavrin::Conf::RouteLibavLogging();
    Collector log;
    const std::string console = Stderr([] {
        av_log(nullptr, AV_LOG_ERROR, "bad thing %d\n", 1);
        av_log(nullptr, AV_LOG_WARNING, "odd thing ");  // one line from two calls
        av_log(nullptr, AV_LOG_WARNING, "%s\n", "continued");
        av_log(nullptr, AV_LOG_INFO, "plain thing\n");
        av_log(nullptr, AV_LOG_DEBUG, "detail\n");  // VLOG 2, off here
    });
    EXPECT_EQ(console, "");
    const std::vector<std::pair<google::LogSeverity, std::string>> expected{
        {google::GLOG_ERROR, "bad thing 1"}, {google::GLOG_WARNING, "odd thing continued"}, {google::GLOG_INFO, "plain thing"}};
    EXPECT_EQ(log.lines, expected);
}

TEST(LibavLog, ProbingAbsentDevicesSaysNothing)
{
    Collector log;
    const std::string console = Stderr([] {
        for (const char* device : {"cuda", "vaapi", "qsv", "no-such-device"})
            Tavrin::Conf::HardwareDevicePresent(device);
        Tavrin::Conf::QuietLibavLog quiet;
        av_log(nullptr, AV_LOG_ERROR, "expected failure\n");
    });
    EXPECT_EQ(console, "");
    // An empty log passes as well; what must not appear is a warning or an error, though a real
    // error message was sent above.
    for (const auto& [severity, line] : log.lines)
        EXPECT_EQ(severity, google::GLOG_INFO) << line;
}

}  // namespace
