// How sources reach FFmpeg: names are local files only, damaged streams are told apart
// from clean ones, and subtitles of any length are written whole.
#include "Engine/Details/AvInput.h"
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/SubtitleExtractor.h"
#include "Engine/TranscodePipeline.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::ioPath;
using Tavrin::Test::JobOf;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// Relative names are what could read as a protocol; they are tried in a folder of their own.
class InFolder {
public:
    // The old folder is saved before the body changes it, and m_dir already exists there because
    // members are built before the body runs.
    InFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // Runs before m_dir is destroyed, so the process has left the temporary folder by the time
    // that is removed.
    ~InFolder() { QDir::setCurrent(m_previous); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

struct NameRow {
    const char* name;
    const char* path;
};

class ProtocolLikeNames : public testing::TestWithParam<NameRow> {};

TEST_P(ProtocolLikeNames, AreLocalFileNames)
{
    // Relative names resolve against the process's current folder, so this has to outlive each
    // open below.
    InFolder folder;
    const ioPath path(GetParam().path);
    Details::InputRequest request;
    request.files = {path};
    // Read as a protocol, pipe:0 would be standard input; as a file name it is simply missing from
    // the new, empty folder.
    const Details::OpenedInput missing = Details::OpenLocalInput(request);
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.code, Tavrin::Proc::CANT_OPEN_FILE) << missing.description;

    TranscodePipeline pipeline;
    const auto result = pipeline.Run(JobOf(QString::fromUtf8(GetParam().path), "out.wav", "wav", "", "pcm_s16le"));
    EXPECT_EQ(result.code, Tavrin::Proc::CANT_OPEN_FILE) << result.description;

    // A file of that name is what is read.
    const QString local = QString::fromUtf8(GetParam().path);
    // A name with slashes needs its folders first; for pipe:0 the path is ".", which is already
    // there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local).path()));
    ASSERT_TRUE(QFile::copy(MediaFixture::Path(Media::Wav), local));
    const Details::OpenedInput opened = Details::OpenLocalInput(request);
    ASSERT_TRUE(opened.Ok()) << opened.description;
    // The format found is that of the copied fixture, so the bytes came from the local file.
    EXPECT_STREQ(opened.ctx->iformat->name, "wav");
}

INSTANTIATE_TEST_SUITE_P(Names, ProtocolLikeNames,
                         testing::Values(NameRow{"Pipe", "pipe:0"}, NameRow{"Tcp", "tcp://127.0.0.1:9/x"},
                                         NameRow{"Concat", "concat:a|b"},
                                         NameRow{"Subfile", "subfile,,start,0,end,0,,:/etc/passwd"}),
                         [](const testing::TestParamInfo<NameRow>& row) { return std::string(row.param.name); });

// 2 s of H.264 with every packet run through FFmpeg's noise filter: 1 spoils every byte,
// larger values one byte in that many.
QString Noisy(const char* name, int amount)
{
    // MakeMedia reuses a file that already has this name, so each amount needs a name of its own.
    // Key frames at most 10 pictures apart give the decoder a fresh start at least five times in
    // the 50 pictures.
    return Tavrin::Test::MakeMedia(name, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-preset",
                                          "ultrafast", "-g", "10", "-bsf:v", QString("noise=amount=%1").arg(amount)});
}

class Damage : public testing::Test {
protected:
    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(Damage, ADamagedSourceConvertsAndSaysSo)
{
    TranscodePipeline pipeline;
    const auto damaged = pipeline.Run(JobOf(Noisy("hurt.mkv", 3000), Out("hurt.mp4"), "mp4", "libx264", ""));
    ASSERT_TRUE(damaged.Succeeded()) << damaged.description;
    EXPECT_GT(damaged.damagedFrames, 0);
    // The decoder's error is an FFmpeg code, which is negative, and it is reported even though the
    // run succeeded.
    EXPECT_LT(damaged.decodeError, 0);
    // 2 s at 25 fps are 50 pictures: damage must not shorten the output.
    EXPECT_EQ(Tavrin::Test::Probe(Out("hurt.mp4")).First("video")->frames, 50);

    // The same pipeline object runs again, so this also shows that the damage counted in the first
    // run is not carried into the next.
    const auto clean = pipeline.Run(JobOf(MediaFixture::Path(Media::Mp4), Out("clean.mp4"), "mp4", "libx264", "aac"));
    ASSERT_TRUE(clean.Succeeded()) << clean.description;
    EXPECT_EQ(clean.damagedFrames, 0);
    EXPECT_EQ(clean.decodeError, 0);
}

TEST_F(Damage, AStreamThatNeverDecodesFails)
{
    TranscodePipeline pipeline;
    // With every byte spoiled the run has to end as a source error and leave no output file, not
    // succeed with an empty one.
    const auto result = pipeline.Run(JobOf(Noisy("dead.nut", 1), Out("dead.mp4"), "mp4", "libx264", ""));
    EXPECT_EQ(result.code, Tavrin::Proc::SOURCE_FILE_IO_ERROR) << result.description;
    EXPECT_EQ(result.decodeError, AVERROR_INVALIDDATA) << Details::AvErrorText(result.decodeError);
    EXPECT_FALSE(QFile::exists(Out("dead.mp4")));
}

TEST_F(Damage, AStillImageWithARefusedOptionFailsCleanly)
{
    auto job = JobOf(MediaFixture::Path(Media::Png), Out("still.mp4"), "mp4", "libx264", "");
    job.inputs[0].stillDurationUs = 1000000;
    // The option name is one the encoder does not know; the run has to return an error code for
    // it, and the still's length of 1000000 us (1 s) is valid.
    job.video.options = {{"no-such-option", "1"}};
    TranscodePipeline pipeline;
    EXPECT_EQ(pipeline.Run(job).code, Tavrin::Proc::INVALID_FRAME_PARAMETERS);
}

TEST(LongSubtitles, AreWrittenWhole)
{
    // One cue far longer than any fixed buffer a subtitle encoder might be handed, in
    // lines short enough for the subtitle reader.
    constexpr int kWords = 12000;  // over 100 KB of text
    // Ten words make a line: word0 to word9 are the first, and 12000 words give 1200 lines.
    QByteArray text;
    for (int i = 0; i < kWords; ++i)
        text += QByteArray("word") + QByteArray::number(i) + (i % 10 == 9 ? "\n" : " ");
    const QString srt = QDir(MediaFixture::Folder()).filePath("long.srt");
    {
        // The inner scope closes the file, so its text is on disk before ffmpeg reads it.
        QFile f(srt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A blank line ends an SRT cue. The text has none inside, since each newline in it follows
        // a word, so all of it stays one cue.
        f.write("1\n00:00:00,000 --> 00:00:01,000\n" + text.trimmed() + "\n\n");
    }
    const QString mkv = Tavrin::Test::MakeMedia("long-subtitle.mkv", {"-i", srt, "-c:s", "subrip"});
    ASSERT_FALSE(mkv.isEmpty());

    QTemporaryDir dir;
    for (auto [format, name] : {std::pair{SubtitleFormat::Srt, "out.srt"}, std::pair{SubtitleFormat::Ass, "out.ass"}}) {
        const QString out = QDir(dir.path()).filePath(name);
        const auto result = ExtractSubtitles(ioPath::from(mkv), 0, ioPath::from(out), format);
        ASSERT_TRUE(result.Succeeded()) << name << ": " << result.description;
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        // Each word holds "word" once, so the count shows lost text as well as repeated text.
        EXPECT_EQ(written.count("word"), kWords) << name << ": " << written.size() << " bytes";
        // word11999 is the last one, the first to go if the end were cut off.
        EXPECT_TRUE(written.contains("word" + QByteArray::number(kWords - 1))) << name;
    }
}

}  // namespace
