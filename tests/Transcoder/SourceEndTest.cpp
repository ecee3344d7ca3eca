// How far a media file can be read, against files the ffmpeg program writes whole and the
// same files cut short as a copy that stalled leaves them.
#include "Transcoder/SourceEnd.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

struct EndRow {
    const char* name;
    const char* file;
    QStringList output;  // ffmpeg arguments before the output name
    int percent;         // of the whole file's bytes kept
    bool opened;
    bool readsToEnd;
};

void PrintTo(const EndRow& row, std::ostream* os) { *os << row.name; }

const QStringList kAv = {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=3",
                         "-f", "lavfi", "-i", "sine=frequency=440:duration=3"};
const QStringList kH264Aac = {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"};

class SourceEndTest : public testing::TestWithParam<EndRow> {};

TEST_P(SourceEndTest, AFileCutShortIsNotReadToItsEndAndAWholeOneIs)
{
    const EndRow& row = GetParam();
    QTemporaryDir dir;
    const QString whole = dir.filePath(QString("whole-") + row.file);
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + kAv + row.output + QStringList{whole});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().toStdString();
    QFile in(whole);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    const QString path = dir.filePath(row.file);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Copies move whole blocks: cut where one of 12 KiB ends, a multiple of 192 too, so that
    // a stream of 188-byte packets is not taken for one of 192.
    out.write(bytes.left(row.percent == 100 ? bytes.size() : bytes.size() * row.percent / 100 / 12288 * 12288));
    out.close();

    const SourceEnd end = ReadSourceEnd(ioPath::from(path));
    EXPECT_EQ(end.opened, row.opened);
    EXPECT_EQ(end.readsToEnd, row.readsToEnd) << "claims " << end.durationUs << " us, read to " << end.readEndUs;
    EXPECT_TRUE(end.recognised) << "a copy cut short keeps the bytes that name its format";
    EXPECT_EQ(ReadSourceEnd(ioPath::from(path)), end) << "the same bytes read the same";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SourceEndTest,
    testing::Values(EndRow{"WholeMp4", "a.mp4", kH264Aac, 100, true, true},
                    EndRow{"WholeFastStartMp4", "a.mp4", kH264Aac + QStringList{"-movflags", "+faststart"}, 100, true, true},
                    EndRow{"WholeMkv", "a.mkv", kH264Aac, 100, true, true},
                    EndRow{"WholeTs", "a.ts", kH264Aac, 100, true, true},
                    EndRow{"WholeAvi", "a.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame", "-shortest"}, 100, true, true},
                    EndRow{"WholeMp3", "a.mp3", {"-map", "1:a", "-c:a", "libmp3lame"}, 100, true, true},
                    EndRow{"WholePng", "a.png", {"-map", "0:v", "-frames:v", "1"}, 100, true, true},
                    // The index at the end is not there yet.
                    EndRow{"Mp4WithoutItsIndex", "a.mp4", kH264Aac, 40, false, false},
                    // The index is there, the samples it lists are not.
                    EndRow{"FastStartMp4CutShort", "a.mp4", kH264Aac + QStringList{"-movflags", "+faststart"}, 40, true, false},
                    // The header holds the whole length.
                    EndRow{"MkvCutShort", "a.mkv", kH264Aac, 40, true, false},
                    // What is left plays, but its last packet is torn.
                    EndRow{"TsCutInsideAPacket", "a.ts", kH264Aac, 40, true, false}),
    [](const testing::TestParamInfo<EndRow>& row) { return std::string(row.param.name); });

struct NoiseRow {
    const char* name;
    const char* file;
};

void PrintTo(const NoiseRow& row, std::ostream* os) { *os << row.name; }

class NoMediaTest : public testing::TestWithParam<NoiseRow> {};

// Waiting does not make such a file open: its bytes name no format, whatever its name.
TEST_P(NoMediaTest, RandomBytesOrTextAreNotRecognisedWhateverTheirName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(GetParam().file);
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        QByteArray bytes(50000, Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        const SourceEnd end = ReadSourceEnd(ioPath::from(path));
        EXPECT_FALSE(end.recognised) << "seed " << seed;
    }
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2000; ++i)
        text.write("This is a line of a text file, no media at all.\n");
    text.close();
    EXPECT_FALSE(ReadSourceEnd(ioPath::from(path)).recognised) << "text";
}

INSTANTIATE_TEST_SUITE_P(Names, NoMediaTest,
                         testing::Values(NoiseRow{"Mp4", "fake.mp4"}, NoiseRow{"Mkv", "fake.mkv"}, NoiseRow{"Ts", "fake.ts"},
                                         NoiseRow{"Mp3", "fake.mp3"}, NoiseRow{"Avi", "fake.avi"},
                                         NoiseRow{"Dat", "fake.dat"}),
                         [](const testing::TestParamInfo<NoiseRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace Tavrin::Test
