// The check of a written output keeps every file the ffmpeg program writes for the same job
// from sources shaped like real ones: pictures without durations, headers promising more than
// their streams hold, two-pass stabilisation, still pictures, joins.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::Probe;

namespace {

// A copy of the file with some of its bytes changed in place; empty when the change is not possible.
QString Patched(const QString& path, const QString& suffix, const std::function<bool(QByteArray&)>& change)
{
    const QString out = path.section('.', 0, -2) + "-" + suffix + "." + path.section('.', -1);
    if (QFileInfo::exists(out))
        return out;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = in.readAll();
    if (!change(data))
        return {};
    QFile outFile(out);
    if (!outFile.open(QIODevice::WriteOnly) || outFile.write(data) != data.size())
        return {};
    return out;
}

void PutBigEndian(QByteArray& data, int at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + i] = static_cast<char>((value >> (8 * (bytes - 1 - i))) & 0xff);
}

// A Matroska file whose header gives another length (milliseconds, as its muxer writes it),
// as files from other muxers or edited since do.
QString WithHeaderLength(const QString& path, double seconds)
{
    return Patched(path, "header", [seconds](QByteArray& data) {
        const int at = data.indexOf(QByteArray("\x44\x89\x88", 3));  // Duration, an 8-byte float
        if (at < 0)
            return false;
        const double ms = seconds * 1000;
        uint64_t bits = 0;
        std::memcpy(&bits, &ms, sizeof bits);
        PutBigEndian(data, at + 3, bits, 8);
        return true;
    });
}

// An MP4 whose track is shown turned a quarter clockwise, as phones record upright clips.
QString QuarterTurned(const QString& path)
{
    return Patched(path, "turned", [](QByteArray& data) {
        // The track header's (version 0) display matrix, 40 bytes after its type, in 16.16 / 2.30.
        const int tkhd = data.indexOf("tkhd");
        if (tkhd < 0 || data.at(tkhd + 4) != char(0))
            return false;
        const int32_t matrix[9] = {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000};
        for (int i = 0; i < 9; ++i)
            PutBigEndian(data, tkhd + 44 + 4 * i, static_cast<uint32_t>(matrix[i]), 4);
        return true;
    });
}

enum class Kind { Plain, Stabilised, Still, Joined };

struct KeptRow {
    const char* name;
    const char* sourceFile;
    QStringList source;     // ffmpeg arguments making the source
    double headerSeconds;   // > 0: the Matroska header says this length; < 0: the MP4 track is turned
    const char* file;       // output name
    const char* container;
    const char* videoEncoder;
    const char* audioEncoder;
    int rate;               // output frame rate; 0 = the source's
    QStringList reference;  // the ffmpeg program's output options for the same job
    Kind kind = Kind::Plain;
};

void PrintTo(const KeptRow& row, std::ostream* os) { *os << row.name; }

// 8.29 s at 30 fps: a GIF at 10 fps shows its last picture for 100 ms.
const QStringList kClip{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30:duration=8.29", "-c:v", "libx264", "-preset", "ultrafast",
                        "-pix_fmt", "yuv420p"};
const QStringList kGif{"-r", "10"};
// 6 s of sound whose Matroska header says 6.14 s.
const QStringList kOpus{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=6", "-c:a", "libopus"};
const QStringList kVorbis{"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=6", "-c:a", "libvorbis"};
// 10 s from a shaking hand-held camera: 29.97 fps, the sound a little longer than the picture.
const QStringList kCamera{"-f", "lavfi", "-i", "testsrc2=size=360x240:rate=30000/1001:duration=10",
                          "-f", "lavfi", "-i", "sine=frequency=300:sample_rate=48000:duration=10.05",
                          "-vf", "crop=320:180:x='20+15*sin(t*9)':y='20+12*cos(t*7)'", "-c:v", "libx264", "-preset",
                          "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"};

class KeptOutputs : public testing::TestWithParam<KeptRow> {};

TEST_P(KeptOutputs, AreThoseTheFfmpegProgramWrites)
{
#if defined(__SANITIZE_ADDRESS__)
    if (GetParam().kind == Kind::Stabilised)
        GTEST_SKIP() << "libvidstab's own leak";
#endif
    const KeptRow& row = GetParam();
    const QString name(row.name);
    QString source = MakeMedia(name + "-" + row.sourceFile, row.source);
    ASSERT_FALSE(source.isEmpty());
    if (row.headerSeconds > 0) {
        source = WithHeaderLength(source, row.headerSeconds);
        ASSERT_FALSE(source.isEmpty());
        ASSERT_NEAR(Probe(source).durationSeconds, row.headerSeconds, 0.001);
    } else if (row.headerSeconds < 0) {
        source = QuarterTurned(source);
        ASSERT_FALSE(source.isEmpty());
    }
    const QString ext = QString(row.file).section('.', -1);
    QStringList input{"-i", source};
    if (row.kind == Kind::Still)
        input = QStringList{"-loop", "1", "-t", "3"} + input;
    QStringList reference = row.reference;
    if (row.kind == Kind::Joined) {
        input += QStringList{"-i", source};
        reference = QStringList{"-filter_complex", "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1"} + reference;
    }
    if (row.kind == Kind::Stabilised) {
        const QString motions = QDir(Tavrin::Test::MediaFixture::Folder()).filePath(name + ".trf");
        ASSERT_FALSE(MakeMedia(name + "-detect.nut", input + QStringList{"-vf", "vidstabdetect=result=" + motions, "-f", "nut"}).isEmpty());
        reference = QStringList{"-vf", "vidstabtransform=input=" + motions} + reference;
    }
    const QString expectedFile = MakeMedia(name + "-reference." + ext, input + reference);
    ASSERT_FALSE(expectedFile.isEmpty());

    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath(row.file), row.container, row.videoEncoder, row.audioEncoder);
    job.video.frameRateNum = row.rate;
    // As loading finds the file.
    job.inputs[0].sizeAtLoad = QFileInfo(source).size();
    if (row.kind == Kind::Still)
        job.inputs[0].stillDurationUs = 3000000;
    else
        job.inputs[0].durationUs = static_cast<int64_t>(Probe(source).durationSeconds * 1e6);
    if (row.kind == Kind::Stabilised)
        job.inputs[0].filters.video = {StabilizeStep{}};
    if (row.kind == Kind::Joined)
        job.inputs.push_back(job.inputs[0]);
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;

    const auto expected = Probe(expectedFile);
    const auto probed = Probe(result.output.toQString());
    const double frame = row.rate > 0 ? 1.0 / row.rate : 0.04;
    EXPECT_NEAR(probed.durationSeconds, expected.durationSeconds, frame + 0.03) << "the ffmpeg program's lasts " << expected.durationSeconds;
    for (const char* type : {"video", "audio"}) {
        ASSERT_EQ(probed.Count(type), expected.Count(type)) << type;
        if (!expected.First(type))
            continue;
        EXPECT_NEAR(probed.First(type)->durationSeconds, expected.First(type)->durationSeconds, frame + 0.03) << type;
        // Into a GIF the ffmpeg program repeats no pictures to keep the rate.
        if (std::strcmp(type, "video") == 0 && std::strcmp(row.container, "gif") != 0) {
            EXPECT_NEAR(probed.First(type)->frames, expected.First(type)->frames, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, KeptOutputs,
    testing::Values(
        KeptRow{"GifOfAConstantRate", "clip.mp4", kClip, 0, "a.gif", "gif", "gif", "", 10, kGif},
        KeptRow{"GifOfAVariableRate", "vfr.mp4",
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30:duration=8.29", "-vf", "select='lt(mod(n\\,30)\\,20)+lt(n\\,60)'",
                 "-fps_mode", "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                0, "a.gif", "gif", "gif", "", 10, kGif},
        KeptRow{"GifOfADroppedFrame", "dropped.mp4",
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=30:duration=8.29", "-vf", "select='not(eq(n\\,137))'", "-fps_mode",
                 "vfr", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
                0, "a.gif", "gif", "gif", "", 10, kGif},
        KeptRow{"GifOfARotatedClip", "rotated.mp4", kClip, -1, "a.gif", "gif", "gif", "", 10, kGif},
        KeptRow{"OpusOfALongHeaderIntoAac", "opus.mkv", kOpus, 6.14, "a.m4a", "ipod", "", "aac", 0, {"-c:a", "aac"}},
        KeptRow{"OpusOfALongHeaderIntoMp3", "opus.mkv", kOpus, 6.14, "a.mp3", "mp3", "", "libmp3lame", 0, {"-c:a", "libmp3lame"}},
        KeptRow{"OpusOfALongHeaderIntoWav", "opus.mkv", kOpus, 6.14, "a.wav", "wav", "", "pcm_s16le", 0, {"-c:a", "pcm_s16le"}},
        KeptRow{"VorbisOfALongHeaderIntoAac", "vorbis.mkv", kVorbis, 6.2, "a.m4a", "ipod", "", "aac", 0, {"-c:a", "aac"}},
        KeptRow{"StabilisedCameraClip", "camera.mp4", kCamera, 0, "a.mp4", "mp4", "libx264", "aac", 0,
                {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}, Kind::Stabilised},
        KeptRow{"StillPicture", "still.png", {"-f", "lavfi", "-i", "testsrc=size=160x120:duration=1", "-frames:v", "1"}, 0, "a.mp4",
                "mp4", "libx264", "", 25, {"-r", "25", "-c:v", "libx264", "-preset", "ultrafast"}, Kind::Still},
        KeptRow{"JoinOfTwoClips", "part.mp4",
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i", "sine=duration=2.02", "-c:v",
                 "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"},
                0, "a.mkv", "matroska", "libx264", "aac", 0, {"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"}, Kind::Joined}),
    [](const testing::TestParamInfo<KeptRow>& p) { return p.param.name; });

}  // namespace

namespace {

// An MPEG program stream whose sound covers only its first 0.12 s: a span cut after it has no
// sound to write, and the failure says so rather than that the output's sound is missing.
TEST(NoSoundInTheSpan, IsSaidAsSuch)
{
    const QString source = MakeMedia("early-sound.mpg", {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25:duration=2", "-f", "lavfi",
                                                         "-i", "sine=sample_rate=48000:duration=0.12", "-c:v", "mpeg2video", "-c:a",
                                                         "mp2", "-f", "vob"});
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath("dvd.mpg"), "dvd", "mpeg2video", "ac3");
    job.inputs[0].filters.keep = {{200000, 700000}};
    job.inputs[0].sizeAtLoad = QFileInfo(source).size();
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    EXPECT_EQ(result.code, Tavrin::Proc::TRANSCODING_EXCEPTION);
    EXPECT_NE(result.description.find("the kept span has no sound"), std::string::npos) << result.description;
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

}  // namespace
