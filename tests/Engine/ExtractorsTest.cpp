// Single frames and subtitle files taken out of real media.
#include "Engine/EngineException.h"
#include "Engine/FrameExtractor.h"
#include "Engine/MediaProbe.h"
#include "Engine/SubtitleExtractor.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Tavrin::Engine;
using Tavrin::ioPath;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

namespace {

// 2 s: red for the first second, blue for the second, 96x64.
QString RedThenBlue()
{
    // With -g 10 at 25 fps, key frames are at most 0.4 s apart, so a position such as 0.5 s falls
    // between two of them and has to be reached by decoding forward. Frame 24 at 0.96 s is the
    // last red one and frame 25 at 1 s the first blue one.
    return Tavrin::Test::MakeMedia("redblue.mkv",
                                   {"-f", "lavfi", "-i", "color=c=red:s=96x64:r=25:d=1", "-f", "lavfi", "-i", "color=c=blue:s=96x64:r=25:d=1",
                                    "-filter_complex", "[0][1]concat=n=2:v=1:a=0", "-c:v", "libx264", "-preset", "ultrafast", "-g", "10"});
}

// Wide thresholds, because lossy YUV coding and the conversion back to RGB do not return pure 255
// and 0.
bool IsRed(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool IsBlue(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

TEST(FrameExtractor, GivesTheFrameAtThePosition)
{
    FrameExtractor extractor;
    extractor.Open(ioPath::from(RedThenBlue()));
    EXPECT_EQ(extractor.SourceSize(), QSize(96, 64));
    // Positions are in microseconds: 500000 is half a second, inside the red part.
    const QImage early = extractor.ExtractFrame(500000);
    EXPECT_EQ(early.size(), QSize(96, 64));
    EXPECT_EQ(early.format(), QImage::Format_RGBA8888);
    EXPECT_TRUE(IsRed(early.pixel(10, 10)));
    EXPECT_TRUE(IsBlue(extractor.ExtractFrame(1500000).pixel(10, 10)));
    EXPECT_TRUE(IsRed(extractor.ExtractFrame(0).pixel(10, 10)));  // seeking back works too
    EXPECT_TRUE(IsBlue(extractor.ExtractFrame(10000000).pixel(10, 10)));  // past the end: the last frame
    // The frame shown at a position is the one that started at or before it. Picking the nearest
    // start would give the blue frame, only 1 us away.
    EXPECT_TRUE(IsRed(extractor.ExtractFrame(999999).pixel(10, 10)));  // the last red one, not the first blue
}

TEST(FrameExtractor, ProcessedFramesGoThroughTheEdits)
{
    FrameExtractor extractor;
    extractor.Open(ioPath::from(RedThenBlue()));
    FilterChain filters;
    // Dropping the first second makes output time 0 equal source time 1 s.
    filters.keep = {{1000000, kOpenEnd}};
    // The crop is square, so the transposed result is 32x32 as well.
    filters.video = {CropStep{0, 0, 32, 32}, TransposeStep{1}};
    extractor.SetFilters(filters);
    const QImage processed = extractor.ExtractFrame(200000, FrameKind::Processed);
    EXPECT_EQ(processed.size(), QSize(32, 32));
    EXPECT_TRUE(IsBlue(processed.pixel(5, 5)));  // output 0.2 s is source 1.2 s
    // Asking for the source at the same position bypasses the crop although the filters are still
    // set.
    EXPECT_EQ(extractor.ExtractFrame(200000, FrameKind::Source).size(), QSize(96, 64));
}

// A picture has one frame: asking for it again (the source, then the processed frame, as a
// preview does) gives it again rather than the end of the file.
TEST(FrameExtractor, AStillPictureGivesItsFrameEveryTime)
{
    for (const Media picture : {Media::Jpeg, Media::Png}) {
        FrameExtractor extractor;
        extractor.Open(ioPath::from(MediaFixture::Path(picture)));
        EXPECT_EQ(extractor.ExtractFrame(0, FrameKind::Source).size(), QSize(160, 120));
        FilterChain filters;
        filters.video = {CropStep{0, 0, 32, 32}};
        extractor.SetFilters(filters);
        EXPECT_EQ(extractor.ExtractFrame(0, FrameKind::Processed).size(), QSize(32, 32));
        EXPECT_EQ(extractor.ExtractFrame(0, FrameKind::Source).size(), QSize(160, 120));
        // A position past the picture's only frame still gives that frame.
        EXPECT_EQ(extractor.ExtractFrame(500000, FrameKind::Source).size(), QSize(160, 120));
    }
}

TEST(FrameExtractor, DecodesOneImage)
{
    const QImage image = DecodeImageToFrame(ioPath::from(MediaFixture::Path(Media::Jpeg)));
    EXPECT_EQ(image.size(), QSize(160, 120));
    // Both a file that is no media and a sound file without a picture must end in an exception,
    // not in an empty image.
    EXPECT_THROW(DecodeImageToFrame(ioPath::from(MediaFixture::Path(Media::TextAsMp4))), EngineException);
    EXPECT_THROW(DecodeImageToFrame(ioPath::from(MediaFixture::Path(Media::Wav))), EngineException);
}

// One output format with the fragments its file has to contain. The time fragments stop before the
// last digits, so a small rounding difference in a cue's start or end does not fail the row.
struct SubtitleRow {
    const char* name;
    SubtitleFormat format;
    const char* file;
    std::vector<const char*> expected;
};

class Subtitles : public testing::TestWithParam<SubtitleRow> {};

TEST_P(Subtitles, AreWrittenInTheFormat)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath(GetParam().file);
    // 3 is the index of the subtitle track among all the file's streams, not among its subtitles;
    // the refusal test below passes 1, which is another kind of track.
    const auto result = ExtractSubtitles(ioPath::from(MediaFixture::Path(Media::MultiTrackMkv)), 3, ioPath::from(out), GetParam().format);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char* e : GetParam().expected)
        EXPECT_TRUE(text.contains(e)) << e << " not in\n" << text.toStdString();
    // Hidden files count too, so a temporary file left beside the output would make this 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    All, Subtitles,
    testing::Values(SubtitleRow{"Srt", SubtitleFormat::Srt, "s.srt", {"1\n00:00:00,0", " --> 00:00:00,9", "Hello"}},
                    SubtitleRow{"Ass", SubtitleFormat::Ass, "s.ass", {"[V4+ Styles]", "Dialogue: 0,0:00:00.0", ",0:00:00.9", "Hello"}},
                    SubtitleRow{"Ssa", SubtitleFormat::Ssa, "s.ssa",
                                {"ScriptType: v4.00\r\n", "[V4 Styles]", "TertiaryColour", "Dialogue: Marked=0,0:00:00.0", ",0:00:00.9", "Hello"}}),
    [](const testing::TestParamInfo<SubtitleRow>& p) { return p.param.name; });

TEST(Subtitles, RefuseANonSubtitleTrackAndKeepExistingFiles)
{
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("s.srt");
    EXPECT_EQ(ExtractSubtitles(ioPath::from(MediaFixture::Path(Media::MultiTrackMkv)), 1, ioPath::from(out), SubtitleFormat::Srt).code,
              Tavrin::Proc::NO_ELIGIBLE_STREAMS);
    // The output path is now taken by a file with known content, so the next call meets an
    // existing file with a valid subtitle track.
    QFile existing(out);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("mine");
    existing.close();
    EXPECT_EQ(ExtractSubtitles(ioPath::from(MediaFixture::Path(Media::MultiTrackMkv)), 3, ioPath::from(out), SubtitleFormat::Srt).code,
              Tavrin::Proc::CAN_NOT_CREATE_OUTPUT_FILE);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The error code alone would not show that the file was left as it was; reading it back does.
    EXPECT_EQ(existing.readAll(), "mine");
}

}  // namespace
