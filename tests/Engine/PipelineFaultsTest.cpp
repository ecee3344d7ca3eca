// Bad input and interruptions: every failure is a result code, and no file the run
// did not create is touched.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// 6 s at 640x360: long enough to interrupt.
QString SlowClip()
{
    // 25 frames a second for 6 seconds gives 150 video frames, the number the pause test expects
    // to find in its finished output.
    return Tavrin::Test::MakeMedia("slow.mp4", {"-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=6", "-c:v", "libx264",
                                                "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

// Shared ground for the tests: a temporary folder that holds their output, a listing of what a run
// left there, and a job slow enough to be caught midway. GoogleTest builds a new fixture object
// for each test, so a test starts with an empty folder and can compare the listing with an exact
// set of names.
class Faults : public testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    // Hidden files are listed too, so a partial file left under a dotted name would also be
    // noticed. Subfolders and their contents are not listed.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }
    TranscodeJob SlowJob(const QString& name) const
    {
        // The job encodes video alone, as the audio encoder is empty. The slower preset and the
        // single thread stretch the encode, so progress reports arrive while there is still work
        // left to interrupt.
        auto job = JobOf(SlowClip(), Out(name), "mp4", "libx264", "");
        job.video.preset = "medium";
        job.video.threads = 1;
        return job;
    }

    // Deletes the folder and what is in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

struct BadSourceRow {
    // Ends the test's name, so it must be unique among the rows and made of letters, digits or
    // underscores.
    const char* name;
    Media kind;
};

class BadSources : public Faults, public testing::WithParamInterface<BadSourceRow> {};

TEST_P(BadSources, FailWithACodeAndNoOutput)
{
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(JobOf(MediaFixture::Path(GetParam().kind), Out("bad.mp4"), "mp4", "libx264", "aac"));
    EXPECT_FALSE(result.Succeeded());
    // Any of the three codes passes for any row, as the test does not fix which step turns the
    // file down. A mismatch prints the code that came instead.
    EXPECT_TRUE(result.code == Tavrin::Proc::UNKNOWN_FORMAT || result.code == Tavrin::Proc::CANT_OPEN_FILE
                || result.code == Tavrin::Proc::STREAM_INFO_NOT_FOUND)
        << result.code << " " << result.description;
    EXPECT_FALSE(result.description.empty());
    EXPECT_TRUE(result.output.empty());
    EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
}

INSTANTIATE_TEST_SUITE_P(All, BadSources,
                         testing::Values(BadSourceRow{"Text", Media::TextAsMp4}, BadSourceRow{"Empty", Media::ZeroByte},
                                         BadSourceRow{"Truncated", Media::TruncatedMp4}),
                         [](const testing::TestParamInfo<BadSourceRow>& p) { return p.param.name; });

TEST_F(Faults, MissingSourceCannotBeOpened)
{
    TranscodePipeline pipeline;
    // The source is named inside the test's new, empty folder, so it cannot exist.
    EXPECT_EQ(pipeline.Run(JobOf(Out("nothing-here.mp4"), Out("x.mp4"), "mp4", "libx264", "aac")).code, Tavrin::Proc::CANT_OPEN_FILE);
}

TEST_F(Faults, ASourceThatLosesDataMidRunFails)
{
    const QString source = Out("shrinking.mp4");
    // The test cuts its source short, so it works on a copy and leaves the clip itself whole.
    ASSERT_TRUE(QFile::copy(SlowClip(), source));
    auto job = SlowJob("shrunk.mkv");
    // SlowJob points at the uncut clip and asks for mp4, so both the input path and the container
    // are replaced here.
    job.inputs[0].path = Tavrin::ioPath::from(source);
    job.container = "matroska";
    bool truncated = false;
    PipelineCallbacks callbacks;
    callbacks.onProgress = [&](const TranscodeProgress& p) {
        // Cuts the file once, at the first report strictly between 0 and 100, when the run has
        // begun reading but is not done. Without the flag each later report would halve the file
        // again.
        if (!truncated && p.percent > 0 && p.percent < 100) {
            truncated = true;
            QFile::resize(source, QFile(source).size() / 2);
        }
    };
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, callbacks);
    // If no report fell between 0 and 100, the source was never cut and the checks below would
    // prove nothing.
    ASSERT_TRUE(truncated);
    EXPECT_EQ(result.code, Tavrin::Proc::SOURCE_FILE_IO_ERROR) << result.description;
    // The source stays, shortened, and the partial output is gone.
    EXPECT_EQ(Files(), QStringList{"shrinking.mp4"});
}

TEST_F(Faults, AnExistingFileIsNeverOverwritten)
{
    QFile existing(Out("taken.mp4"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    // Closing flushes the bytes to disk before the pipeline looks at the path.
    existing.close();
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("taken.mp4"), "mp4", "libx264", "aac"));
    EXPECT_EQ(result.code, Tavrin::Proc::CAN_NOT_CREATE_OUTPUT_FILE);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), "mine");
    // The single name also shows that no output was written beside the taken one.
    EXPECT_EQ(Files(), QStringList{"taken.mp4"});
}

TEST_F(Faults, OverwriteReplacesWhenAsked)
{
    QFile existing(Out("old.mp4"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    auto job = JobOf(MediaFixture::Path(Media::Mp4), Out("old.mp4"), "mp4", "libx264", "aac");
    job.overwrite = true;
    TranscodePipeline pipeline;
    ASSERT_TRUE(pipeline.Run(job).Succeeded());
    // The old content was 3 bytes, so a size above 1000 can only come from newly written output.
    EXPECT_GT(QFile(Out("old.mp4")).size(), 1000);
}

// The source's own path written another way; made inside the test's folder.
struct SourcePathRow {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. Some rows create a link
    // when called, so the folder and the source must exist first.
    QString (*write)(const QString& dir, const QString& file);
};

class OutputOntoSource : public Faults, public testing::WithParamInterface<SourcePathRow> {};

TEST_P(OutputOntoSource, KeepsTheSourceAndWritesBesideIt)
{
    // The UpAndBack row spells this folder's name out in its path, so the two must stay the same.
    const QString dir = Out("in");
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString source = dir + "/clip.mp4";
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Mp4), source));
    QFile in(source);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray original = in.readAll();
    in.close();

    auto job = JobOf(source, GetParam().write(dir, "clip.mp4"), "mp4", "libx264", "aac");
    // With overwriting allowed, an existing file is no longer a reason to refuse. What keeps the
    // source whole here is that the output is recognised as the same file.
    job.overwrite = true;
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), original);
    // Only the ending is compared, because the HardLink row asks for other.mp4 while the rest ask
    // for clip.mp4.
    EXPECT_TRUE(result.output.toQString().endsWith("_1.mp4")) << result.output.utf8string();
    EXPECT_EQ(Tavrin::Test::Probe(result.output.toQString()).First("video")->frames, 25);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, OutputOntoSource,
    testing::Values(SourcePathRow{"DotFolder", [](const QString& d, const QString& f) { return d + "/./" + f; }},
                    SourcePathRow{"UpAndBack", [](const QString& d, const QString& f) { return d + "/../in/" + f; }},
                    SourcePathRow{"LinkedFolder",
                                  [](const QString& d, const QString& f) {
                                      // The symbolic link stands next to the folder, as in-link
                                      // beside in, and the output path goes through it to the same
                                      // clip.
                                      const QString link = d + "-link";
                                      QFile::link(d, link);
                                      return link + "/" + f;
                                  }},
                    SourcePathRow{"HardLink",
                                  [](const QString& d, const QString& f) {
                                      // A hard link is a second name for the same file, and
                                      // resolving the path does not lead back to the first. Only
                                      // the file's identity on disk shows that they are one.
                                      const QString other = d + "/other.mp4";
                                      ::link(QString(d + "/" + f).toUtf8().constData(), other.toUtf8().constData());
                                      return other;
                                  }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Faults, AFolderThatTakesNoFilesGivesCode33)
{
    // A regular file stands where the output path needs a folder, so creation fails whatever the
    // user's permissions, even for the superuser.
    QFile notAFolder(Out("file"));
    ASSERT_TRUE(notAFolder.open(QIODevice::WriteOnly));
    notAFolder.close();
    TranscodePipeline pipeline;
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("file/out.mp4"), "mp4", "libx264", "aac")).code,
              Tavrin::Proc::CAN_NOT_CREATE_OUTPUT_FILE);
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), "/proc/out.mp4", "mp4", "libx264", "aac")).code,
              Tavrin::Proc::CAN_NOT_CREATE_OUTPUT_FILE);
}

TEST_F(Faults, AReadOnlyFolderGivesCode33)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    QDir(m_dir.path()).mkdir("locked");
    // Without write permission the folder can still be entered and listed, but no file can be
    // created in it.
    QFile::setPermissions(Out("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TranscodePipeline pipeline;
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("locked/out.mp4"), "mp4", "libx264", "aac")).code,
              Tavrin::Proc::CAN_NOT_CREATE_OUTPUT_FILE);
    // Write permission is needed to delete entries from a folder, so it is given back before the
    // temporary folder is cleaned up. The check above is an EXPECT, so a failure there still
    // reaches this line.
    QFile::setPermissions(Out("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Faults, UnknownEncoderOrContainer)
{
    // One pipeline takes all four jobs in turn, so a failed run must not spoil the next. Each job
    // differs from a workable one in a single respect, which decides the code expected.
    TranscodePipeline pipeline;
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("a.mp4"), "mp4", "no-such-encoder", "aac")).code,
              Tavrin::Proc::ENCODER_NOT_EXISTS);
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("a.xyz"), "no-such-muxer", "libx264", "aac")).code,
              Tavrin::Proc::MUXER_NOT_EXISTS);
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("a.mp4"), "mp4", "libx264", "pcm_s16be")).code,
              Tavrin::Proc::UNSUPPORTED_CODEC_BY_FORMAT);
    // The job wants audio only, with no video encoder, and the picture has no audio stream to give
    // it.
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Png), Out("a.mp3"), "mp3", "", "libmp3lame")).code,
              Tavrin::Proc::NO_INPUT_AUDIO_STREAM_FOR_AUDIO_PRESET);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
}

TEST_F(Faults, AbortReturnsPromptlyAndRemovesThePartialOutput)
{
    TranscodePipeline pipeline;
    // Promptness is judged by how far the run got after the abort, not by the clock,
    // which a loaded or instrumented machine stretches.
    int abortedAtPercent = -1;
    int lastPercent = 0;
    PipelineCallbacks callbacks;
    callbacks.onProgress = [&](const TranscodeProgress& p) {
        lastPercent = p.percent;
        if (p.percent > 0 && abortedAtPercent < 0) {
            abortedAtPercent = p.percent;
            // Abort comes from another thread, and the join makes sure it has returned before the
            // callback does. The run is held in this callback meanwhile, so an Abort that waited
            // for the run to end would deadlock here.
            std::thread([&pipeline] { pipeline.Abort(); }).join();
        }
    };
    const auto result = pipeline.Run(SlowJob("aborted.mp4"), callbacks);
    EXPECT_EQ(result.code, Tavrin::Proc::OPERATION_ABORTED);
    ASSERT_GE(abortedAtPercent, 0);
    // Aborted at 3 percent, a last report of 7 passes with a difference of 4, while 8 gives 5 and
    // fails.
    EXPECT_LT(lastPercent - abortedAtPercent, 5);
    EXPECT_TRUE(Files().isEmpty()) << Files().join(",").toStdString();
    // Abort is final for the pipeline.
    EXPECT_EQ(pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("after.mp4"), "mp4", "libx264", "aac")).code,
              Tavrin::Proc::OPERATION_ABORTED);
}

TEST_F(Faults, AbortWhilePausedEndsTheRun)
{
    TranscodePipeline pipeline;
    PipelineCallbacks callbacks;
    // Pauses at the first report, whatever its percentage, so the run is held until the other
    // thread aborts it.
    callbacks.onProgress = [&](const TranscodeProgress&) { pipeline.Pause(); };
    std::thread aborter([&] {
        while (!pipeline.IsPaused())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Abort has to wake the held run by itself, as nothing here calls Resume. Otherwise Run
        // would not return.
        pipeline.Abort();
    });
    const auto result = pipeline.Run(SlowJob("paused.mp4"), callbacks);
    aborter.join();
    EXPECT_EQ(result.code, Tavrin::Proc::OPERATION_ABORTED);
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(Faults, PauseHoldsTheRunAndResumeFinishesIt)
{
    TranscodePipeline pipeline;
    // Guards the reports, which the run's thread appends to while the resumer counts them.
    std::mutex mutex;
    std::vector<TranscodeProgress> reports;
    bool pausedOnce = false;
    PipelineCallbacks callbacks;
    callbacks.onProgress = [&](const TranscodeProgress& p) {
        std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(p);
        if (!pausedOnce && p.percent > 0 && p.percent < 100) {
            pausedOnce = true;
            pipeline.Pause();  // on the run's own thread: it holds at its next step
        }
    };
    auto reportCount = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return reports.size();
    };
    // Written by the resumer and read here only after the join, so they need no lock.
    size_t whilePaused = 0, afterWatching = 0;
    // Lets the resumer leave its loop when the run ends without ever pausing, so that the join
    // cannot hang.
    std::atomic<bool> ended{false};
    std::thread resumer([&] {
        while (!pipeline.IsPaused() && !ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (ended)
            return;
        // Watched over a whole conversion beside it, which a loaded machine slows as much as
        // the held one: no time bound to miss.
        whilePaused = reportCount();
        TranscodePipeline beside;
        // The empty callbacks keep this second run's progress out of the reports being counted.
        EXPECT_TRUE(beside.Run(SlowJob("beside.mp4"), {}).Succeeded());
        afterWatching = reportCount();
        pipeline.Resume();
    });
    const auto result = pipeline.Run(SlowJob("resumed.mp4"), callbacks);
    ended = true;
    // Joined before any ASSERT, since an early return would destroy a joinable thread and
    // terminate the program.
    resumer.join();
    ASSERT_TRUE(result.Succeeded()) << result.description;
    ASSERT_TRUE(pausedOnce) << "the run ended before its first report";
    EXPECT_EQ(afterWatching, whilePaused) << "the run reported progress while it was paused";
    EXPECT_GT(reports.size(), whilePaused);
    EXPECT_EQ(reports.back().percent, 100);
    // All 150 frames are there, so the pause neither dropped nor repeated one.
    EXPECT_EQ(Tavrin::Test::Probe(Out("resumed.mp4")).First("video")->frames, 150);
}

}  // namespace
