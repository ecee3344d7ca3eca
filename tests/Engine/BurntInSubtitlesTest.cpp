// Subtitle files drawn into the picture with the character set left to the engine ("Auto"):
// a legacy 8-bit file converts with its lines drawn, and a file that has nothing to read
// fails with a reason that names it.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/SubtitleFileText.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::Test::FrameAt;
using Tavrin::Test::JobOf;

namespace {

// 2 s of black, 320x240: every bright pixel is a drawn line.
QString BlackClip()
{
    return Tavrin::Test::MakeMedia("subtitles-black.mkv", {"-f", "lavfi", "-i", "color=c=black:size=320x240:rate=25:duration=2", "-c:v",
                                                           "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
}

int BrightPixels(const QImage& frame)
{
    int n = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            n += qGray(frame.pixel(x, y)) > 128 ? 1 : 0;
    return n;
}

struct SubtitleFileRow {
    const char* name;
    QByteArray text;  // the file's bytes; null: no file at all
    const char* charset;  // what the engine reads it as; empty: UTF-8 as it is
};

void PrintTo(const SubtitleFileRow& row, std::ostream* os) { *os << row.name; }

class BurntInSubtitleFile : public testing::TestWithParam<SubtitleFileRow> {
protected:
    QString WriteSubtitles(const QByteArray& text)
    {
        const QString path = QDir(m_dir.path()).filePath("lines.srt");
        QFile file(path);
        if (text.isNull())
            return path;
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    TranscodeResult Convert(const QString& subtitles)
    {
        const QString source = BlackClip();
        EXPECT_FALSE(source.isEmpty());
        auto job = JobOf(source, QDir(m_dir.path()).filePath("out.mp4"), "mp4", "libx264", "");
        SubtitleStep step;
        step.file = subtitles.toStdString();
        job.inputs[0].filters.video.push_back(step);
        TranscodePipeline pipeline;
        return pipeline.Run(job, {});
    }

    QTemporaryDir m_dir;
};

// "Café über Straße" in each encoding, one line for the whole clip.
QByteArray Srt(const QByteArray& line) { return "1\r\n00:00:00,000 --> 00:00:02,000\r\n" + line + "\r\n\r\n"; }

TEST_P(BurntInSubtitleFile, ConvertsWithTheLinesDrawn)
{
    const auto& row = GetParam();
    const QString subtitles = WriteSubtitles(row.text);
    EXPECT_EQ(SubtitleFileCharset(subtitles.toStdString()), row.charset);
    const auto result = Convert(subtitles);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const QImage frame = FrameAt(result.output.toQString(), 1.0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(BrightPixels(frame), 50);
}

INSTANTIATE_TEST_SUITE_P(
    All, BurntInSubtitleFile,
    testing::Values(SubtitleFileRow{"Windows1252", Srt("Caf\xE9 \xFC" "ber Stra\xDF" "e \x93quoted\x94"), "WINDOWS-1252"},
                    SubtitleFileRow{"Latin1", Srt("Caf\xE9 \xFC" "ber Stra\xDF" "e"), "ISO-8859-1"},
                    SubtitleFileRow{"Utf8", Srt("Caf\xC3\xA9 \xC3\xBC" "ber Stra\xC3\x9F" "e"), ""},
                    SubtitleFileRow{"Utf8WithByteOrderMark", "\xEF\xBB\xBF" + Srt("Caf\xC3\xA9"), ""}),
    [](const testing::TestParamInfo<SubtitleFileRow>& p) { return p.param.name; });

struct SubtitleNameRow {
    const char* name;
    const char* fileName;  // made in the current folder and given as it stands
};

void PrintTo(const SubtitleNameRow& row, std::ostream* os) { *os << row.fileName; }

class SubtitleFileNamedRelative : public testing::TestWithParam<SubtitleNameRow> {
protected:
    void SetUp() override { m_previous = QDir::currentPath(); ASSERT_TRUE(QDir::setCurrent(m_dir.path())); }
    void TearDown() override { QDir::setCurrent(m_previous); }
    QTemporaryDir m_dir;
    QString m_previous;
};

// The drawn lines come from that file in the current folder, whatever the name looks like.
TEST_P(SubtitleFileNamedRelative, IsDrawnFromTheLocalFile)
{
    const QString source = BlackClip();
    ASSERT_FALSE(source.isEmpty());
    QFile file(QDir(m_dir.path()).filePath(GetParam().fileName));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Srt("Caf\xC3\xA9"));
    file.close();
    auto job = JobOf(source, QDir(m_dir.path()).filePath("out.mp4"), "mp4", "libx264", "");
    SubtitleStep step;
    step.file = GetParam().fileName;
    job.inputs[0].filters.video.push_back(step);
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_GT(BrightPixels(FrameAt(result.output.toQString(), 1.0)), 50);
}

INSTANTIATE_TEST_SUITE_P(All, SubtitleFileNamedRelative,
                         testing::Values(SubtitleNameRow{"Plain", "lines.srt"}, SubtitleNameRow{"LikeAProtocol", "data:lines.srt"},
                                         SubtitleNameRow{"LikeAnotherFile", "subfile:lines.srt"}),
                         [](const testing::TestParamInfo<SubtitleNameRow>& p) { return p.param.name; });

class UnreadableSubtitleFile : public BurntInSubtitleFile {};

TEST_P(UnreadableSubtitleFile, FailsNamingTheFile)
{
    const QString subtitles = WriteSubtitles(GetParam().text);
    const auto result = Convert(subtitles);
    EXPECT_EQ(result.code, Tavrin::Proc::SOURCE_FILE_IO_ERROR);
    EXPECT_NE(result.description.find(subtitles.toStdString()), std::string::npos) << result.description;
    EXPECT_EQ(result.failedFile, subtitles.toStdString());
    EXPECT_FALSE(QFile::exists(QDir(m_dir.path()).filePath("out.mp4")));
}

INSTANTIATE_TEST_SUITE_P(All, UnreadableSubtitleFile,
                         testing::Values(SubtitleFileRow{"Empty", QByteArray(""), ""}, SubtitleFileRow{"Missing", QByteArray(), ""}),
                         [](const testing::TestParamInfo<SubtitleFileRow>& p) { return p.param.name; });

}  // namespace
