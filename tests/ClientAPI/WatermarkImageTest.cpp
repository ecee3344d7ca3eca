// Opening sources and decoding one picture to a frame through the codec factory, on
// image files made at test time.
#include "ClientAPI/CodecFactory.h"
#include "ClientAPI/OpenSource.h"
#include "ClientAPI/WatermarkImage.h"
#include "Conf/IFormatCodecAudio.h"
#include "Conf/IFormatCodecVideo.h"
#include "Conf/IFormatFile.h"
#include "Proc/ProcException.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <string>

namespace {

using namespace Tavrin;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

// Has ffmpeg render one frame of a lavfi source into the fixture folder and returns the file's
// path. An existing file is returned whatever source it came from, so two different pictures need
// two different names. On failure it records a test failure and returns an empty string, which the
// caller has to check.
QString MakeImage(const QString& name, const QString& source, const QStringList& extra = {})
{
    const QString out = QDir(MediaFixture::Folder()).filePath(name);
    if (QFile::exists(out))
        return out;
    QProcess p;
    // ffmpeg reports errors on stderr; merging the channels lets readAll() put them into the
    // failure message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // ffmpeg applies options to the file that follows them, so the extra ones must stand between
    // the input and the output path.
    p.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-f", "lavfi", "-i", source,
                                  "-frames:v", "1"}
                          + extra + QStringList{out});
    // waitForFinished is also false when the program could not be started or runs longer than 60
    // seconds.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "ffmpeg failed for " << name.toStdString() << ": " << p.readAll().toStdString();
        return {};
    }
    return out;
}

// Points at the first byte of a pixel in a packed frame with 4 bytes per pixel. Rows are stepped
// by line size, not width, as they may be padded: with a line size of 256, pixel (40, 30) is at 30
// * 256 + 40 * 4 = 7840. The pointer is good only while the frame lives.
const std::uint8_t* Pixel(const Proc::IDataVideo& frame, int x, int y)
{
    return frame.GetPlanes()[0] + static_cast<std::ptrdiff_t>(y) * frame.GetLineSizes()[0] + x * 4;
}

struct ImageRow {
    std::string name;
    QString file;
    QString source;
    int tolerance;       // per channel, for lossy formats
    int red, green, blue, alpha;
};

// GoogleTest finds this through the row's namespace and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const ImageRow& row, std::ostream* os)
{
    *os << row.name;
}

class WatermarkImageTest : public testing::TestWithParam<ImageRow> {};

// Runs the whole path for each format: make the file, open it, decode it and compare one pixel.
// Size and pixel layout are the same for all rows, as the decoder has to turn palette, grey and
// YUV pictures into RGBA.
TEST_P(WatermarkImageTest, DecodesTheFileToOneRgbaFrame)
{
    const ImageRow& row = GetParam();
    const QString path = MakeImage(row.file, row.source);
    ASSERT_FALSE(path.isEmpty());
    const auto factory = ClientAPI::CreateCodecFactory();
    const Proc::IDataVideo::SP frame = ClientAPI::DecodeWatermarkImage(ioPath::from(path), *factory);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFormat(), 26);  // RGBA
    EXPECT_EQ(frame->GetFrameInfo().width, 64u);
    EXPECT_EQ(frame->GetFrameInfo().height, 48u);
    // At least 64 * 4 bytes, not exactly, since a decoder may pad its rows.
    ASSERT_GE(frame->GetLineSizes()[0], 64 * 4);
    const std::uint8_t* p = Pixel(*frame, 40, 30);
    // The bytes are promoted to int before the subtraction, so a difference below zero does not
    // wrap. A tolerance of 12 around 255 accepts 243 to 255.
    EXPECT_LE(std::abs(p[0] - row.red), row.tolerance);
    EXPECT_LE(std::abs(p[1] - row.green), row.tolerance);
    EXPECT_LE(std::abs(p[2] - row.blue), row.tolerance);
    EXPECT_LE(std::abs(p[3] - row.alpha), row.tolerance);
}

// Made in RGB, so lossless formats hold the exact values.
const QString kRed = "color=c=0xFF0000:s=64x48,format=rgb24";

// The alpha of 0.5 is 127.5 of 255, so 128 with a tolerance of 1 allows either rounding. Sources
// without alpha must come out opaque at 255, and the grey 0x80 of the PGM must appear as 128 in
// red, green and blue alike.
INSTANTIATE_TEST_SUITE_P(
    Formats, WatermarkImageTest,
    testing::Values(ImageRow{"Png", "mark.png", kRed, 0, 255, 0, 0, 255},
                    ImageRow{"PngWithAlpha", "mark-alpha.png", "color=c=0x0000FF@0.5:s=64x48,format=rgba", 1, 0, 0, 255, 128},
                    ImageRow{"Jpeg", "mark.jpg", kRed, 12, 255, 0, 0, 255},
                    ImageRow{"Bmp", "mark.bmp", kRed, 0, 255, 0, 0, 255},
                    ImageRow{"Gif", "mark.gif", kRed, 8, 255, 0, 0, 255},
                    ImageRow{"Tiff", "mark.tiff", kRed, 0, 255, 0, 0, 255},
                    ImageRow{"Ppm", "mark.ppm", kRed, 0, 255, 0, 0, 255},
                    ImageRow{"Pgm", "mark.pgm", "color=c=0x808080:s=64x48", 2, 128, 128, 128, 255}),
    [](const testing::TestParamInfo<ImageRow>& r) { return r.param.name; });

TEST(OpenSource, DescribesContainerAndStreams)
{
    const ClientAPI::ISourceReader::SP reader = ClientAPI::OpenSource(ioPath::from(MediaFixture::Path(Media::MultiTrackMkv)));
    EXPECT_EQ(reader->GetContainerInfo().ChildByPath(Conf::IFormatFile::TAG_CONTAINER).GetString(), "mkv");
    // Stops here on a wrong count, because the checks below index the streams. With four streams
    // the last valid index is 3, so asking for 4 must throw.
    ASSERT_EQ(reader->GetStreamCount(), 4u);
    EXPECT_EQ(reader->GetStream(0)->GetMediaType(), Proc::IReaderStream::MEDIA_VIDEO);
    EXPECT_EQ(reader->GetStream(1)->GetMediaType(), Proc::IReaderStream::MEDIA_AUDIO);
    EXPECT_EQ(reader->GetStream(3)->GetMediaType(), Proc::IReaderStream::MEDIA_SUBTITLE);
    const Core::Property video = reader->GetStream(0)->GetCodecInfo();
    EXPECT_EQ(video.GetName(), Conf::IFormatCodecVideo::TAG_FORMAT_CODEC_VIDEO);
    EXPECT_EQ(video.ChildByPath(Conf::IFormatCodec::TAG_CODEC_ID).GetString(), "h264");
    EXPECT_EQ(video.ChildByPath(Conf::IFormatCodecVideo::TAG_WIDTH).GetInt64(), 160);
    EXPECT_GT(reader->GetStream(1)->GetCodecInfo().ChildByPath(Conf::IFormatCodecAudio::TAG_SAMPLE_RATE).GetInt64(), 0);
    EXPECT_THROW(reader->GetStream(4), std::out_of_range);
}

// Takes four kinds of bad input: text under a media name, an empty file, a folder and a path that
// does not exist. Each must fail both when opened directly and when decoded as a watermark.
TEST(OpenSource, RefusesWhatIsNoMediaFile)
{
    for (const QString& path : {MediaFixture::Path(Media::TextAsMp4), MediaFixture::Path(Media::ZeroByte),
                                MediaFixture::Folder(), QString("/no/such/picture.png")}) {
        // A processing failure too, so the watermark pages' handler takes it.
        EXPECT_THROW(ClientAPI::OpenSource(ioPath::from(path)), ClientAPI::SourceOpenException) << path.toStdString();
        const auto factory = ClientAPI::CreateCodecFactory();
        EXPECT_THROW(ClientAPI::DecodeWatermarkImage(ioPath::from(path), *factory), Proc::ProcException);
    }
}

TEST(WatermarkImage, NoPictureInTheFirstStreamIsReported)
{
    const auto factory = ClientAPI::CreateCodecFactory();
    // Written as try and catch because the message is checked as well. The WAV file opens without
    // trouble; the failure comes only when its first stream turns out to hold no picture.
    try {
        ClientAPI::DecodeWatermarkImage(ioPath::from(MediaFixture::Path(Media::Wav)), *factory);
        ADD_FAILURE() << "an audio file gave a picture";
    } catch (const Proc::ProcException& e) {
        EXPECT_EQ(e.GetDescription(), "Can't get watermark");
    }
    const auto reader = ClientAPI::OpenSource(ioPath::from(MediaFixture::Path(Media::Wav)));
    // The factory itself refuses to build a video stream on an audio one, apart from the watermark
    // function.
    EXPECT_THROW(factory->CreateVideoStream(reader->GetStream(0), Core::Property()), Proc::ProcException);
}

TEST(CodecFactory, VideoStreamGivesEveryFrameThenNothingAndOutlivesItsReader)
{
    const auto factory = ClientAPI::CreateCodecFactory();
    Proc::IVideoStream::SP stream;
    {
        // The reader handle goes out of scope before a single frame is read, so the stream has to
        // keep alive whatever it needs from the source.
        const auto reader = ClientAPI::OpenSource(ioPath::from(MediaFixture::Path(Media::Mp4)));
        stream = factory->CreateVideoStream(reader->GetStream(0), Core::Property());
    }
    // Both Prepare calls come before the first GetFrame.
    stream->Prepare(0, {});
    stream->Prepare();
    int frames = 0;
    // An empty pointer marks the end of the stream and ends the loop.
    while (const Proc::IDataVideo::SP frame = stream->GetFrame()) {
        EXPECT_EQ(frame->GetFrameInfo(), (Conf::FrameInfo{160, 120, 1, 1}));
        ++frames;
    }
    EXPECT_EQ(frames, 25);  // 1 s at 25 fps
    // Asking again after the end must give nothing once more, not an error or a restart.
    EXPECT_FALSE(stream->GetFrame());
}

}  // namespace
