// A bitrate asked of the video encoder is the bitrate of the file: held over every second as
// a constant rate (CBR), or on average.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::VideoBitrate;

namespace {

// One encoder with the container and rate it is tested at. The flag constant selects both the rate
// mode and the source clip, because each mode is put to the test by different material.
struct BitrateRow {
    const char* name;
    const char* encoder;
    const char* file;
    const char* container;
    std::map<std::string, std::string> options;  // the encoder's speed, as quick as it goes
    // Stays empty for the encoders that are given no preset here; their speed, if set at all,
    // comes from options.
    const char* preset;
    bool constant;
    int64_t bitrate;
    double tolerance;  // relative
};

// Found by gtest through the argument's type, so that a failure prints the row's name instead of
// the raw bytes of the struct.
void PrintTo(const BitrateRow& row, std::ostream* os) { *os << row.name; }

class VideoBitrateTest : public testing::TestWithParam<BitrateRow> {};

TEST_P(VideoBitrateTest, TheFileHasTheAskedRate)
{
    const BitrateRow& row = GetParam();
    // 10 s of 720p: moving throughout, or mostly still, which an encoder aiming at an average
    // easily undershoots.
    const QString source =
        row.constant ? MakeMedia("rate-still.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=3,tpad=stop_mode=clone:stop_duration=7",
                                                    "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p"})
                     : MakeMedia("rate-moving.mp4", {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=10", "-c:v", "libx264",
                                                     "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(source.isEmpty());
    // Several rows write the same file name, such as cbr.mp4 for H.264 and H.265, so each run gets
    // a directory of its own that is removed afterwards.
    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(row.file), row.container, row.encoder, "");
    job.video.preset = row.preset;
    job.video.options = row.options;
    job.video.bitrate = row.bitrate;
    job.video.constantBitrate = row.constant;
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const double rate = VideoBitrate(result.output.toQString());
    // Compares the ratio, so the tolerance is relative: at 1500000 bit/s a tolerance of 0.05
    // accepts 1.425 to 1.575 Mbit/s, and 0.10 accepts 1.35 to 1.65.
    EXPECT_NEAR(rate / row.bitrate, 1.0, row.tolerance) << rate / 1e6 << " Mbit/s";
}

const std::map<std::string, std::string> kVpxQuick = {{"deadline", "realtime"}, {"cpu-used", "8"}};

// Constant rates must hit within 5 percent, averages within 10. The container is named apart from
// the file's extension: the .mpg row asks for "dvd" and the .wmv row for "asf".
INSTANTIATE_TEST_SUITE_P(
    Encoders, VideoBitrateTest,
    testing::Values(BitrateRow{"H264Cbr", "libx264", "cbr.mp4", "mp4", {}, "ultrafast", true, 1500000, 0.05},
                    BitrateRow{"H264Average", "libx264", "abr.mp4", "mp4", {}, "ultrafast", false, 1500000, 0.10},
                    BitrateRow{"H265Cbr", "libx265", "cbr.mp4", "mp4", {}, "ultrafast", true, 1500000, 0.05},
                    BitrateRow{"Vp8Cbr", "libvpx", "cbr.webm", "webm", {{"cpu-used", "5"}}, "", true, 1500000, 0.05},
                    BitrateRow{"Vp9Cbr", "libvpx-vp9", "cbr.webm", "webm", kVpxQuick, "", true, 1500000, 0.05},
                    BitrateRow{"Mpeg4Cbr", "mpeg4", "cbr.avi", "avi", {}, "", true, 1500000, 0.05},
                    BitrateRow{"Mpeg4Average", "mpeg4", "abr.avi", "avi", {}, "", false, 1500000, 0.10},
                    BitrateRow{"Mpeg2Cbr", "mpeg2video", "cbr.mpg", "dvd", {}, "", true, 6000000, 0.05},
                    BitrateRow{"Wmv2Cbr", "wmv2", "cbr.wmv", "asf", {}, "", true, 1500000, 0.05}),
    [](const testing::TestParamInfo<BitrateRow>& p) { return p.param.name; });

}  // namespace
