// A job that sets an output frame rate keeps the whole length of the source, as the
// ffmpeg command line does for the same source and rate: the last source frame lasts
// its full duration.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::Probe;

namespace {

struct RateRow {
    const char* name;
    const char* source;  // testsrc options
    const char* sourceFile;  // its extension picks the container; AVI keeps the frame rate as time base
    const char* file;    // output name; its extension picks the command line's muxer
    const char* container;
    const char* encoder;
    int rateNum, rateDen;
    QStringList reference;  // command-line output options besides the rate
    bool sameFrames;        // false: the command line writes no repeated frames into this container
    int slack;              // output frames of difference allowed: the rate does not divide the length
};

void PrintTo(const RateRow& row, std::ostream* os) { *os << row.name; }

class OutputRate : public testing::TestWithParam<RateRow> {};

TEST_P(OutputRate, KeepsTheLastSourceFrameForItsDuration)
{
    const RateRow& row = GetParam();
    const QString name = QString(row.name);
    const QString source = MakeMedia(name + "-" + row.sourceFile, {"-f", "lavfi", "-i", QString("testsrc=size=160x120:") + row.source,
                                                                   "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(source.isEmpty());
    const QString rate = QString::number(row.rateNum) + "/" + QString::number(row.rateDen);
    const QString reference =
        MakeMedia(name + "-reference." + QString(row.file).section('.', -1), QStringList{"-i", source, "-r", rate} + row.reference);
    ASSERT_FALSE(reference.isEmpty());

    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(row.file), row.container, row.encoder, "");
    job.video.frameRateNum = row.rateNum;
    job.video.frameRateDen = row.rateDen;
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;

    const auto expected = Probe(reference);
    const auto probed = Probe(result.output.toQString());
    ASSERT_NE(expected.First("video"), nullptr);
    ASSERT_NE(probed.First("video"), nullptr);
    const double frame = static_cast<double>(row.rateDen) / row.rateNum;
    EXPECT_NEAR(probed.durationSeconds, expected.durationSeconds, (row.slack + 0.5) * frame)
        << "the command line gives " << expected.durationSeconds << " s";
    if (row.sameFrames) {
        EXPECT_NEAR(probed.First("video")->frames, expected.First("video")->frames, row.slack);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, OutputRate,
    testing::Values(RateRow{"OneFpsIntoGif", "rate=1:duration=10", "source.mkv", "slow.gif", "gif", "gif", 10, 1, {}, false, 0},
                    RateRow{"FilmIntoPal", "rate=24:duration=5", "source.mkv", "pal.mp4", "mp4", "libx264", 25, 1,
                            {"-c:v", "libx264", "-preset", "ultrafast"}, true, 0},
                    RateRow{"FilmInAviIntoPal", "rate=24:duration=2", "source.avi", "pal.mp4", "mp4", "libx264", 25, 1,
                            {"-c:v", "libx264", "-preset", "ultrafast"}, true, 0},
                    RateRow{"FilmIntoDvd", "rate=24:duration=1", "source.mkv", "dvd.mpg", "dvd", "mpeg2video", 25, 1,
                            {"-c:v", "mpeg2video", "-f", "dvd"}, true, 0},
                    RateRow{"NtscIntoFilm", "rate=30000/1001:duration=2", "source.mp4", "film.mp4", "mp4", "libx264", 24, 1,
                            {"-c:v", "libx264", "-preset", "ultrafast"}, true, 1}),
    [](const testing::TestParamInfo<RateRow>& p) { return p.param.name; });

}  // namespace

namespace {

TEST(OutputRate, CutsEndWhereTheKeptSpansEnd)
{
    const QString source = MakeMedia("cut-rate-source.mkv", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=4", "-c:v",
                                                             "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    auto run = [&](const char* name, int rate) {
        auto job = JobOf(source, QDir(dir.path()).filePath(name), "mp4", "libx264", "");
        job.video.frameRateNum = rate;
        job.inputs[0].filters.keep = {{1000000, 1500000}, {3000000, kOpenEnd}};
        TranscodePipeline pipeline;
        const auto result = pipeline.Run(job, {});
        EXPECT_TRUE(result.Succeeded()) << result.description;
        return Probe(result.output.toQString());
    };
    const auto kept = run("kept.mp4", 0);
    const auto doubled = run("doubled.mp4", 50);
    ASSERT_NE(kept.First("video"), nullptr);
    ASSERT_NE(doubled.First("video"), nullptr);
    // Each kept source frame becomes two: the cuts end the output, not the source's end.
    EXPECT_EQ(doubled.First("video")->frames, 2 * kept.First("video")->frames);
    EXPECT_NEAR(doubled.durationSeconds, kept.durationSeconds, 0.01);
}

}  // namespace

namespace {

struct SourceRateRow {
    const char* name;
    const char* rate;  // the source's frame rate, kept exact by AVI
    const char* file;
    const char* container;
    const char* encoder;
};

void PrintTo(const SourceRateRow& row, std::ostream* os) { *os << row.name; }

class SourceRate : public testing::TestWithParam<SourceRateRow> {};

// A rate whose ticks the encoder cannot store is approximated, as the command line does:
// all frames and the length stay.
TEST_P(SourceRate, ConvertsWithARateTheEncoderTakes)
{
    const SourceRateRow& row = GetParam();
    const QString source = MakeMedia(QString(row.name) + "-source.avi", {"-f", "lavfi", "-i", QString("testsrc=size=160x120:rate=") + row.rate,
                                                                          "-frames:v", "150", "-c:v", "libx264", "-preset", "ultrafast"});
    ASSERT_FALSE(source.isEmpty());
    const QString reference =
        MakeMedia(QString(row.name) + "-reference." + QString(row.file).section('.', -1), {"-i", source, "-c:v", row.encoder});
    ASSERT_FALSE(reference.isEmpty());

    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(row.file), row.container, row.encoder, "");
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;

    const auto expected = Probe(reference);
    const auto probed = Probe(result.output.toQString());
    ASSERT_NE(expected.First("video"), nullptr);
    ASSERT_NE(probed.First("video"), nullptr);
    EXPECT_EQ(probed.First("video")->frames, 150);
    EXPECT_NEAR(probed.First("video")->frames, expected.First("video")->frames, 1);
    EXPECT_NEAR(probed.First("video")->durationSeconds, expected.First("video")->durationSeconds, 0.02);
}

INSTANTIATE_TEST_SUITE_P(All, SourceRate,
                         testing::Values(SourceRateRow{"FineRateIntoMpeg4", "78125/417", "fine.mp4", "mp4", "mpeg4"},
                                         SourceRateRow{"FineRateIntoMpeg4Avi", "78125/417", "fine.avi", "avi", "mpeg4"},
                                         SourceRateRow{"FineRateIntoH264", "78125/417", "fine-h264.mp4", "mp4", "libx264"}),
                         [](const testing::TestParamInfo<SourceRateRow>& p) { return p.param.name; });

}  // namespace

namespace {

struct TimingRow {
    const char* name;
    const char* filter;  // which frames of a 30 fps picture the source keeps, and when it shows them
    const char* seconds;
    const char* file;
    const char* container;
    bool remuxedToMkv = false;  // the source copied into Matroska: 1 ms ticks and its average rate as its own
    const char* encoder = "libx264";
};

void PrintTo(const TimingRow& row, std::ostream* os) { *os << row.name; }

constexpr const char* kDropped = "select=not(eq(n\\,100))";  // a camera's one missing frame
constexpr const char* kThirtyThenTen = "select=lt(t\\,3)+not(mod(n\\,3))";
// A phone's variable rate: frames a few milliseconds off their ticks, in a 1/90000 time base.
// Off by 4 ms they still lie near a rate's ticks; off by 8 ms on none (its rate is the average).
constexpr const char* kPhoneJitter = "select=lt(t\\,3)+not(mod(n\\,3)),settb=1/90000,setpts=PTS+0.004*sin(N*7)/TB";
constexpr const char* kPhoneStrongJitter = "select=lt(t\\,3)+not(mod(n\\,3)),settb=1/90000,setpts=PTS+0.008*sin(N*7)/TB";

class SourceTiming : public testing::TestWithParam<TimingRow> {};

// Without a rate of its own the output shows every frame when the source shows it: a clip
// with a dropped frame or of changing rate is not re-timed by its average rate.
TEST_P(SourceTiming, EveryFrameKeepsItsSourceTime)
{
    const TimingRow& row = GetParam();
    const QString source = MakeMedia(QString(row.name) + "-source.mp4",
                                     {"-f", "lavfi", "-i", QString("testsrc=size=160x120:rate=30:duration=") + row.seconds, "-vf",
                                      row.filter, "-fps_mode", "passthrough", "-enc_time_base", "1/90000", "-video_track_timescale", "90000", "-c:v", "libx264",
                                      "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    ASSERT_FALSE(source.isEmpty());
    const QString input = row.remuxedToMkv ? MakeMedia(QString(row.name) + "-source.mkv", {"-i", source, "-c", "copy"}) : source;
    ASSERT_FALSE(input.isEmpty());
    QTemporaryDir dir;
    auto job = JobOf(input, QDir(dir.path()).filePath(row.file), row.container, row.encoder, "");
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;

    const auto expected = Tavrin::Test::FrameTimes(source);
    const auto written = Tavrin::Test::FrameTimes(result.output.toQString());
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(written.size(), expected.size());
    const double halfFrame = 0.5 / 30;
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(written[i] - written[0], expected[i] - expected[0], halfFrame) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(All, SourceTiming,
                         testing::Values(TimingRow{"DroppedFrameIntoMp4", kDropped, "8.4", "dropped.mp4", "mp4"},
                                         TimingRow{"DroppedFrameIntoMkv", kDropped, "8.4", "dropped.mkv", "matroska"},
                                         TimingRow{"ThirtyThenTenIntoMp4", kThirtyThenTen, "6", "vfr.mp4", "mp4"},
                                         TimingRow{"ThirtyThenTenIntoMkv", kThirtyThenTen, "6", "vfr.mkv", "matroska"},
                                         TimingRow{"PhoneJitterIntoMp4", kPhoneJitter, "6", "jitter.mp4", "mp4"},
                                         TimingRow{"PhoneStrongJitterIntoMp4", kPhoneStrongJitter, "6", "jitter.mp4", "mp4"},
                                         TimingRow{"PhoneStrongJitterIntoMkv", kPhoneStrongJitter, "6", "jitter.mkv", "matroska"},
                                         TimingRow{"DroppedFrameInMkvIntoMp4", kDropped, "8.4", "dropped.mp4", "mp4", true},
                                         TimingRow{"DroppedFrameInMkvIntoMkv", kDropped, "8.4", "dropped.mkv", "matroska", true},
                                         TimingRow{"PhoneJitterInMkvIntoMp4", kPhoneStrongJitter, "6", "jitter.mp4", "mp4", true},
                                         // A format of one constant rate: the rate the camera made them at.
                                         TimingRow{"DroppedFrameInMkvIntoMpeg1", kDropped, "8.4", "dropped.mpg", "mpeg", true, "mpeg1video"}),
                         [](const testing::TestParamInfo<TimingRow>& p) { return p.param.name; });

}  // namespace
