/*
 * Checks what the probing functions report about media files: container, streams, duration, error
 * status and the RGBA preview, and also how the main title of a DVD folder is found. Most tests
 * take a file from the fixtures, probe it and compare the result with a table row. The still
 * picture and preview tests compare it with what libavformat or libswscale make of the same file.
 * The later tests replace the file by a failing reader, let the time run out, set the abort flag,
 * or probe two pictures in a row to see that nothing carries over.
 */
#include "Transcoder/Details/DvdLayout.h"
#include "Transcoder/Details/MediaProbe.h"

#include "Transcoder/ExtraMedia.h"
#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/pixdesc.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace Tavrin;
using Tavrin::Details::ProbeFile;
using Tavrin::Details::ProbeOptions;
using Tavrin::Details::ProbeResult;
using Tavrin::Test::Media;
using Tavrin::Test::MediaFixture;

ioPath PathOf(const QString& path)
{
    return ioPath::from(path);
}

// Uses the default options, which include the preview; tests that need a timeout, an abort flag or
// no preview call ProbeFile themselves.
ProbeResult Probe(const QString& path)
{
    return ProbeFile(PathOf(path), ProbeOptions{});
}

// The pointer leads into info.streams, so the info must outlive it and its stream list must not
// change meanwhile. Null means that there is no stream of that kind.
const MediaStreamDetails* FirstOf(const MediaInfo& info, MediaStreamKind kind)
{
    auto it = std::find_if(info.streams.begin(), info.streams.end(), [kind](const MediaStreamDetails& s) { return s.kind == kind; });
    return it == info.streams.end() ? nullptr : &*it;
}

// --- good sources --------------------------------------------------------------------

struct GoodSource {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Media media;
    const char* containerId;
    const char* videoCodec;  // "" when no video
    const char* audioCodec;  // "" when no audio
    bool stillImage;
    bool audioBitrateStored = true;  // Matroska keeps none for Vorbis
};

// GoogleTest finds this by argument lookup and prints the name in failures instead of the bytes of
// the struct.
void PrintTo(const GoodSource& s, std::ostream* os)
{
    *os << s.name;
}

class ProbeGoodSource : public testing::TestWithParam<GoodSource> {};

TEST_P(ProbeGoodSource, ReportsContainerStreamsDurationAndPreview)
{
    const GoodSource& row = GetParam();
    const QString path = MediaFixture::Path(row.media);
    ASSERT_FALSE(path.isEmpty());
    const ProbeResult r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    EXPECT_EQ(r.errorCode, Proc::NO_TRANSCODING_ERROR);
    const MediaInfo& info = r.info;
    EXPECT_EQ(info.containerId, row.containerId);
    EXPECT_FALSE(info.containerName.empty());
    EXPECT_EQ(info.fileSize, QFile(path).size());
    EXPECT_EQ(info.isStillImage, row.stillImage);
    if (row.stillImage) {
        EXPECT_EQ(info.durationUs, 0);
    } else {
        // In microseconds: 0.85 to 1.15 s passes, which leaves room for codecs that store audio in
        // whole frames.
        EXPECT_NEAR(static_cast<double>(info.durationUs), 1e6, 0.15e6);
        EXPECT_GT(info.bitrate, 0);
    }

    const MediaStreamDetails* video = FirstOf(info, MediaStreamKind::Video);
    // Looks at the first character only: an empty name ends at once and selects the branch that
    // expects no video.
    if (*row.videoCodec) {
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->codecId, row.videoCodec);
        EXPECT_EQ(video->video.width, 160u);
        EXPECT_EQ(video->video.height, 120u);
        EXPECT_EQ(video->video.pixelAspectX, 1u);
        EXPECT_EQ(video->video.pixelAspectY, 1u);
        EXPECT_EQ(video->video.rotation, 0u);
        if (!row.stillImage) {
            // Fatal, because the next line divides by it.
            ASSERT_GT(video->video.frameRateDen, 0);
            // Compared as a quotient, so 25/1 and 50/2 are equally good.
            EXPECT_NEAR(static_cast<double>(video->video.frameRateNum) / video->video.frameRateDen, 25.0, 0.01);
            EXPECT_GT(video->bitrate, 0);
        }
        // The preview: the whole frame, RGBA rows at a stride of their own.
        const PreviewFrame& p = info.preview;
        ASSERT_FALSE(p.IsEmpty());
        EXPECT_EQ(p.width, 160u);
        EXPECT_EQ(p.height, 120u);
        EXPECT_GE(p.stride, 4 * 160);
        // The last row carries its padding too. At the smallest stride, 640 bytes, 120 rows make
        // 76800 bytes.
        EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.stride) * p.height);
        bool opaque = true, colourful = false;
        for (std::uint32_t y = 0; y < p.height; ++y)
            for (std::uint32_t x = 0; x < p.width; ++x) {
                // Rows are found by the stride, not by the width: with a stride of 640 the pixel
                // at x 2, y 1 starts at byte 648.
                const std::uint8_t* px = &p.pixels[y * static_cast<std::size_t>(p.stride) + x * 4];
                opaque = opaque && px[3] == 255;
                // One pixel with channels more than 64 apart is enough; a blank or grey preview
                // has none.
                colourful = colourful || std::abs(px[0] - px[1]) > 64 || std::abs(px[1] - px[2]) > 64;
            }
        EXPECT_TRUE(opaque);
        EXPECT_TRUE(colourful) << "the test picture has saturated colour bars";
    } else {
        EXPECT_EQ(video, nullptr);
        EXPECT_TRUE(info.preview.IsEmpty());
    }

    const MediaStreamDetails* audio = FirstOf(info, MediaStreamKind::Audio);
    if (*row.audioCodec) {
        ASSERT_NE(audio, nullptr);
        EXPECT_EQ(audio->codecId, row.audioCodec);
        EXPECT_EQ(audio->audio.sampleRate, 44100u);
        EXPECT_EQ(audio->audio.channels, 1u);
        EXPECT_EQ(audio->audio.channelLayout, "mono");
        if (row.audioBitrateStored) {
            EXPECT_GT(audio->bitrate, 0);
        }
    } else {
        EXPECT_EQ(audio, nullptr);
    }
}

// In the Mkv row the first false is stillImage and the second audioBitrateStored; the other rows
// leave the second at its default, true.
INSTANTIATE_TEST_SUITE_P(Media, ProbeGoodSource,
                         testing::Values(GoodSource{"Mp4", Media::Mp4, "mp4", "h264", "aac", false},
                                         GoodSource{"Mkv", Media::Mkv, "mkv", "h264", "vorbis", false, false},
                                         GoodSource{"Avi", Media::Avi, "avi", "mpeg4", "mp3", false},
                                         GoodSource{"Mp3", Media::Mp3, "mp3", "", "mp3", false},
                                         GoodSource{"Wav", Media::Wav, "wav", "", "pcm_s16le", false},
                                         GoodSource{"Png", Media::Png, "png", "png", "", true},
                                         GoodSource{"Jpeg", Media::Jpeg, "jpg", "mjpeg", "", true}),
                         [](const testing::TestParamInfo<GoodSource>& row) { return std::string(row.param.name); });

TEST(MediaProbe, WavBitrateFollowsFromTheSampleLayout)
{
    const ProbeResult r = Probe(MediaFixture::Path(Media::Wav));
    ASSERT_TRUE(r.Ok()) << r.description;
    // One channel of 16-bit samples at 44100 Hz gives exactly 705600 bits per second, so no
    // tolerance is needed.
    EXPECT_EQ(FirstOf(r.info, MediaStreamKind::Audio)->bitrate, 44100 * 16);
}

TEST(MediaProbe, ElementaryStreamLastsAsLongAsItsPacketsNotItsHeaderBitrate)
{
    const QString path = Tavrin::Test::UnderstatedMpeg1Video();
    ASSERT_FALSE(path.isEmpty());
    const auto r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    // 5.4 s in microseconds, give or take 40 ms, which is one frame at 25 frames per second.
    EXPECT_NEAR(r.info.durationUs, 5400000, 40000);
    // The bitrate follows from the real length, not from the header's 100 Mb/s.
    const double bitrate = QFile(path).size() * 8 / 5.4;
    EXPECT_NEAR(static_cast<double>(r.info.bitrate), bitrate, bitrate * 0.02);
    EXPECT_FALSE(r.info.preview.IsEmpty());
}

TEST(MediaProbe, MultiTrackSourceListsEachTrackWithItsLanguage)
{
    const ProbeResult r = Probe(MediaFixture::Path(Media::MultiTrackMkv));
    ASSERT_TRUE(r.Ok()) << r.description;
    // The counts are fatal so that the loop below looks at the expected set of streams: one video,
    // two audio, one subtitle.
    ASSERT_EQ(r.info.CountStreams(MediaStreamKind::Video), 1u);
    ASSERT_EQ(r.info.CountStreams(MediaStreamKind::Audio), 2u);
    ASSERT_EQ(r.info.CountStreams(MediaStreamKind::Subtitle), 1u);
    std::vector<std::string> audioLanguages;
    for (const auto& s : r.info.streams) {
        if (s.kind == MediaStreamKind::Audio)
            audioLanguages.push_back(s.language);
        if (s.kind == MediaStreamKind::Subtitle) {
            EXPECT_EQ(s.codecId, "subrip");
            EXPECT_EQ(s.language, "eng");
        }
    }
    // Compares the order as well as the values, and expects the code "ger", not "deu".
    EXPECT_EQ(audioLanguages, (std::vector<std::string>{"eng", "ger"}));
    // Stream positions are the source's, so the runner can map them back.
    for (std::size_t i = 0; i < r.info.streams.size(); ++i)
        EXPECT_EQ(r.info.streams[i].sourceIndex, i);
}

TEST(MediaProbe, DisplayMatrixGivesClockwiseRotationAndTheUprightSizeAndPreview)
{
    const QString path = Tavrin::Test::RotatedMp4();
    ASSERT_FALSE(path.isEmpty());
    const ProbeResult r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    const MediaStreamDetails* video = FirstOf(r.info, MediaStreamKind::Video);
    ASSERT_NE(video, nullptr);
    // The direction matters: the same matrix read counterclockwise would give 270.
    EXPECT_EQ(video->video.rotation, 90u);
    // The size as it plays: the editors, the output size and the copy decision all work on it.
    EXPECT_EQ(video->video.width, 120u);
    // A quarter turn swaps the sides, so an upright 120x160 belongs to a picture coded as 160x120.
    EXPECT_EQ(video->video.height, 160u);
    EXPECT_EQ(r.info.preview.width, 120u);
    EXPECT_EQ(r.info.preview.height, 160u);
}

// Sizes where rounding is hardest: a single pixel, odd sides, and very narrow shapes both ways,
// whose short side nearly vanishes when reduced.
struct OddImage {
    const char* name;
    int width;
    int height;
};

class ProbeOddImage : public testing::TestWithParam<OddImage> {};

TEST_P(ProbeOddImage, IsAStillItemWithAPreviewOfItsShape)
{
    const QString path = Tavrin::Test::PngOfSize(GetParam().width, GetParam().height);
    ASSERT_FALSE(path.isEmpty());
    const ProbeResult r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    EXPECT_TRUE(r.info.isStillImage);
    const PreviewFrame& p = r.info.preview;
    ASSERT_FALSE(p.IsEmpty());
    // The longer side of a preview is at most 256 pixels, whichever side that is.
    EXPECT_LE(std::max(p.width, p.height), 256u);
    const double sourceAspect = static_cast<double>(GetParam().width) / GetParam().height;
    // The second term allows for rounding to whole pixels. If 7x999 is reduced to a height of 256,
    // the ideal width is 1.79; 2 pixels give 0.0078 against 0.0070, well within the 0.0043
    // allowed.
    EXPECT_NEAR(static_cast<double>(p.width) / p.height, sourceAspect, sourceAspect * 0.05 + 1.0 / p.height);
    EXPECT_EQ(p.pixels.size(), static_cast<std::size_t>(p.stride) * p.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProbeOddImage,
                         testing::Values(OddImage{"OnePixel", 1, 1}, OddImage{"OddSides", 161, 121},
                                         OddImage{"Tall", 7, 999}, OddImage{"WideLarge", 1921, 83}),
                         [](const testing::TestParamInfo<OddImage>& row) { return std::string(row.param.name); });

TEST(MediaProbe, LargeJpegGivesASmallPreviewOfTheWholePicture)
{
    const QString path = Tavrin::Test::JpegOfSize(4000, 3000);
    ASSERT_FALSE(path.isEmpty());
    const ProbeResult r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    // The reduction applies to the preview alone; the stream keeps the size of the source.
    EXPECT_EQ(FirstOf(r.info, MediaStreamKind::Video)->video.width, 4000u);
    EXPECT_EQ(r.info.preview.width, 256u);
    // Both sides shrink by 15.625: 4000 becomes 256 and 3000 becomes 192.
    EXPECT_EQ(r.info.preview.height, 192u);
}

// Still pictures: the size, pixel format, pixel aspect and rate are what libavformat alone
// reads from the file, and the preview shows the picture's own pixels (left half one colour,
// right half another, transparency kept), at the picture's size and reduced from a larger one.
struct StillPicture {
    const char* name;
    // The test puts the size's name in front, so the two sizes of one picture do not share a file.
    const char* file;
    const char* lavfi;  // %1 half the width, %2 the height, %3 the width: the left half leftColour
    QStringList outputArgs;
    std::array<int, 4> left, right;  // RGBA expected in the preview
    // Largest difference allowed in each channel: 2 in the PNG and BMP rows, 24 in the JPEG rows,
    // where compression shifts the colours.
    int tolerance;
};

void PrintTo(const StillPicture& s, std::ostream* os)
{
    *os << s.name;
}

// A source size with the preview size expected for it: 64x48 is kept, while 640x480 is divided by
// 2.5.
struct PictureSize {
    const char* name;
    int width, height;
    std::uint32_t previewWidth, previewHeight;
};

// The defaults mean "not known": a width of 0 says that the file could not be read, and a
// numerator of 0 that the ratio is not given.
struct LibavStreamInfo {
    int width = 0, height = 0;
    std::string pixelFormat;
    AVRational sampleAspect{0, 1}, frameRate{0, 1};
};

LibavStreamInfo ReadByLibavformat(const QString& path)
{
    LibavStreamInfo info;
    AVFormatContext* ctx = nullptr;
    // On failure libavformat leaves no context behind, so there is nothing to close on this path.
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return info;
    if (avformat_find_stream_info(ctx, nullptr) >= 0 && ctx->nb_streams == 1) {
        const AVStream* st = ctx->streams[0];
        info.width = st->codecpar->width;
        info.height = st->codecpar->height;
        // The name is null for a format libavutil does not know, and a std::string must not be
        // assigned null.
        if (const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(st->codecpar->format)))
            info.pixelFormat = name;
        // The container's pixel aspect goes before the codec's, which is used only when the
        // container gives none.
        info.sampleAspect = st->sample_aspect_ratio.num ? st->sample_aspect_ratio : st->codecpar->sample_aspect_ratio;
        info.frameRate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    }
    avformat_close_input(&ctx);
    return info;
}

class ProbeStillPicture : public testing::TestWithParam<std::tuple<StillPicture, PictureSize>> {};

TEST_P(ProbeStillPicture, ReadsWhatLibavformatReadsAndPreviewsItsPixels)
{
    const StillPicture& row = std::get<0>(GetParam());
    const PictureSize& size = std::get<1>(GetParam());
    // Each arg call fills the lowest marker left, everywhere it occurs, so the order of the calls
    // matters. For 640x480, kRedBlue becomes a red 320x480 picture padded to 640x480 with blue.
    const QString lavfi = QString(row.lavfi).arg(size.width / 2).arg(size.height).arg(size.width);
    const QString path = Tavrin::Test::StillPicture(QString(size.name) + "_" + row.file, lavfi, row.outputArgs);
    ASSERT_FALSE(path.isEmpty());
    const LibavStreamInfo expected = ReadByLibavformat(path);
    // Stops here when libavformat read nothing; the comparisons below would otherwise be made
    // against zeros.
    ASSERT_GT(expected.width, 0);
    const ProbeResult r = Probe(path);
    ASSERT_TRUE(r.Ok()) << r.description;
    EXPECT_TRUE(r.info.isStillImage);
    const MediaStreamDetails* video = FirstOf(r.info, MediaStreamKind::Video);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->video.width, static_cast<std::uint32_t>(expected.width));
    EXPECT_EQ(video->video.height, static_cast<std::uint32_t>(expected.height));
    EXPECT_EQ(video->video.pixelFormat, expected.pixelFormat);
    if (expected.sampleAspect.num > 0) {
        // Compares the values of the ratios, so 72/72 equals 1/1.
        EXPECT_EQ(av_cmp_q(AVRational{static_cast<int>(video->video.pixelAspectX), static_cast<int>(video->video.pixelAspectY)},
                           expected.sampleAspect), 0);
    }
    // A picture without a frame rate of its own leaves nothing to compare.
    if (expected.frameRate.num > 0) {
        ASSERT_GT(video->video.frameRateDen, 0);
        EXPECT_EQ(av_cmp_q(AVRational{video->video.frameRateNum, video->video.frameRateDen}, expected.frameRate), 0);
    }

    const PreviewFrame& p = r.info.preview;
    ASSERT_FALSE(p.IsEmpty());
    EXPECT_EQ(p.width, size.previewWidth);
    EXPECT_EQ(p.height, size.previewHeight);
    auto expectPixel = [&](std::uint32_t x, const std::array<int, 4>& want) {
        // Samples the middle row, so the top and bottom edges have no influence.
        const std::uint8_t* px = &p.pixels[(p.height / 2) * static_cast<std::size_t>(p.stride) + x * 4];
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(px[c], want[static_cast<std::size_t>(c)], row.tolerance) << "channel " << c << " at x " << x;
    };
    // The quarter points are the middles of the two halves, far from the colour edge, where
    // scaling and shared chroma mix both sides. In a preview 256 wide they are x 64 and x 192,
    // with the edge at 128.
    expectPixel(p.width / 4, row.left);
    expectPixel(p.width * 3 / 4, row.right);
}

const char kRedBlue[] = "color=c=red:s=%1x%2,pad=%3:%2:0:0:color=blue";
// The picture gets its alpha channel before it is padded; without one the fully transparent blue
// could not be kept.
const char kRedClear[] = "color=c=red:s=%1x%2,format=rgba,pad=%3:%2:0:0:color=blue@0";
const char kWhiteBlack[] = "color=c=white:s=%1x%2,pad=%3:%2:0:0:color=black";
// The two colours exactly in a palette of their own.
const char kRedBluePalette[] = "color=c=red:s=%1x%2:d=0.04,pad=%3:%2:0:0:color=blue,split[a][b];"
                               "[a]palettegen=max_colors=4:reserve_transparent=0[p];[b][p]paletteuse";
// kClearBlue keeps its blue at alpha 0, so a preview that clears or premultiplies the colour of
// transparent pixels fails.
constexpr std::array<int, 4> kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kClearBlue{0, 0, 255, 0}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// Ten pictures in two sizes make 20 tests, with names such as Rgb24Png_Reduced.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ProbeStillPicture,
    testing::Combine(testing::Values(StillPicture{"Rgb24Png", "two_rgb24.png", kRedBlue, {"-pix_fmt", "rgb24"}, kRed, kBlue, 2},
                    StillPicture{"PngWithAlpha", "two_rgba.png", kRedClear, {"-pix_fmt", "rgba"}, kRed, kClearBlue, 2},
                    StillPicture{"SixteenBitPng", "two_rgb48.png", kRedBlue, {"-pix_fmt", "rgb48be"}, kRed, kBlue, 2},
                    StillPicture{"SixteenBitPngWithAlpha", "two_rgba64.png", kRedClear, {"-pix_fmt", "rgba64be"}, kRed, kClearBlue, 2},
                    StillPicture{"SixteenBitGreyPng", "two_gray16.png", kWhiteBlack, {"-pix_fmt", "gray16be"}, kWhite, kBlack, 2},
                    StillPicture{"PalettePng", "two_pal8.png", kRedBluePalette, {"-pix_fmt", "pal8"}, kRed, kBlue, 2},
                    StillPicture{"Jpeg420", "two_420.jpg", kRedBlue, {"-pix_fmt", "yuvj420p", "-q:v", "2"}, kRed, kBlue, 24},
                    StillPicture{"Jpeg444", "two_444.jpg", kRedBlue, {"-pix_fmt", "yuvj444p", "-q:v", "2"}, kRed, kBlue, 24},
                    StillPicture{"GreyJpeg", "two_gray.jpg", kWhiteBlack, {"-pix_fmt", "gray", "-q:v", "2"}, kWhite, kBlack, 24},
                    StillPicture{"Bmp", "two.bmp", kRedBlue, {"-pix_fmt", "bgr24"}, kRed, kBlue, 2}),
                     testing::Values(PictureSize{"AsLarge", 64, 48, 64, 48}, PictureSize{"Reduced", 640, 480, 256, 192})),
    [](const testing::TestParamInfo<std::tuple<StillPicture, PictureSize>>& row) {
        return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).name;
    });

// --- previews of fine detail and of smooth pictures ---------------------------------------

// The picture as libavcodec decodes it, and its preview as libswscale's bilinear reduction
// alone made it (the program's preview before pictures were reduced in their own format).
std::vector<std::uint8_t> BilinearPreview(const QString& path, int width, int height)
{
    std::vector<std::uint8_t> rgba;
    AVFormatContext* ctx = nullptr;
    if (avformat_open_input(&ctx, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return rgba;
    const AVCodec* codec = avcodec_find_decoder(ctx->streams[0]->codecpar->codec_id);
    // Null when there is no decoder; the chain of conditions below then stops at its first test
    // and the result stays empty.
    AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Each step runs only if the one before it succeeded. The null packet tells the decoder that
    // no more input follows, so it gives out a frame it may be holding back.
    if (dec && avcodec_parameters_to_context(dec, ctx->streams[0]->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0
        && av_read_frame(ctx, pkt) >= 0 && avcodec_send_packet(dec, pkt) >= 0 && avcodec_send_packet(dec, nullptr) >= 0
        && avcodec_receive_frame(dec, frame) >= 0) {
        SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width, height,
                                         AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        // The 64 spare bytes give the scaler room should it write past the end of the last row;
        // they are cut off at the end.
        rgba.assign(static_cast<std::size_t>(width) * height * 4 + 64, 0);
        std::uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {width * 4, 0, 0, 0};
        // sws_scale returns the number of rows it wrote, so anything but the full height counts as
        // a failure.
        if (!sws || sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dstStride) != height)
            rgba.clear();
        sws_freeContext(sws);
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    // Without the minimum, a failed and thus empty result would grow to full size with zeros and
    // pass the caller's size check.
    rgba.resize(std::min(rgba.size(), static_cast<std::size_t>(width) * height * 4));
    return rgba;
}

// The probe's 256x144 preview of a 1920x1080 picture, and libswscale's bilinear one beside it.
void ProbeBesideBilinear(const QString& path, ProbeResult& probed, std::vector<std::uint8_t>& bilinear)
{
    // An ASSERT leaves only this function, which is why it returns void, hands its results out by
    // reference and is called inside ASSERT_NO_FATAL_FAILURE.
    ASSERT_FALSE(path.isEmpty());
    probed = Probe(path);
    ASSERT_TRUE(probed.Ok()) << probed.description;
    ASSERT_EQ(probed.info.preview.width, 256u);
    ASSERT_EQ(probed.info.preview.height, 144u);
    bilinear = BilinearPreview(path, 256, 144);
    // These rows are packed at 1024 bytes each, while the probe's preview has a stride of its own.
    ASSERT_EQ(bilinear.size(), 256u * 144 * 4);
}

// A grey 1920x1080 picture whose detail lies above what a 256x144 preview can show: its
// preview must show the mean grey, not a pattern the detail beats with the preview's grid.
struct FineDetail {
    const char* name;
    const char* file;
    const char* lavfi;
    // Cycles per source pixel at the source position (x, y).
    std::function<double(double, double)> frequency;
};

void PrintTo(const FineDetail& f, std::ostream* os)
{
    *os << f.name;
}

class ProbeFineDetail : public testing::TestWithParam<FineDetail> {};

TEST_P(ProbeFineDetail, PreviewShowsItsMeanAndAliasesNoMoreThanBilinear)
{
    const FineDetail& row = GetParam();
    const QString path = Tavrin::Test::StillPicture(row.file, row.lavfi, {});
    ProbeResult r;
    std::vector<std::uint8_t> bilinear;
    // Passes a fatal failure of the helper on; without it the loop would index buffers that may be
    // empty.
    ASSERT_NO_FATAL_FAILURE(ProbeBesideBilinear(path, r, bilinear));
    const PreviewFrame& p = r.info.preview;

    // Over the preview pixels whose detail lies above the preview's Nyquist limit (half a
    // cycle per preview pixel), the spread around the source's mean grey is aliasing.
    const double nyquist = 0.5 * 256 / 1920;
    double ours = 0, theirs = 0, sum = 0;
    int counted = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            // Maps the centre of a preview pixel to source coordinates. One preview pixel covers
            // 7.5 source pixels, so x 0 lies at 0.5 * 7.5 - 0.5 = 3.25.
            const double sx = (x + 0.5) * 1920 / 256 - 0.5, sy = (y + 0.5) * 1080 / 144 - 0.5;
            // The limit is 0.0667 cycles per source pixel. The checkerboard has 0.5 everywhere, so
            // all its pixels count; the zone plate passes the limit 128 source pixels from its
            // centre, and the disc inside is left out.
            if (row.frequency(sx, sy) <= nyquist)
                continue;
            // The picture is grey, so the first channel stands for all three.
            const int v = p.pixels[y * static_cast<std::size_t>(p.stride) + x * 4];
            const int b = bilinear[(y * 256 + x) * 4];
            ours += (v - 127.5) * (v - 127.5);
            theirs += (b - 127.5) * (b - 127.5);
            sum += v;
            ++counted;
        }
    // At least 18433 of the 36864 preview pixels must count, or the averages below would say
    // little.
    ASSERT_GT(counted, 256 * 144 / 2);
    EXPECT_NEAR(sum / counted, 127.5, 1.0) << "the mean grey of the detail";
    // Half a level for the rounding of 8-bit pixels: on the checkerboard both are that close.
    EXPECT_LE(std::sqrt(ours / counted), std::sqrt(theirs / counted) + 0.5) << "aliasing against libswscale's bilinear reduction";
    // The check above is only relative; this one also limits the spread itself, to a root mean
    // square under 6 levels.
    EXPECT_LT(std::sqrt(ours / counted), 6.0);
}

// The checkerboard alternates 0 and 255, so its mean is 127.5 and it repeats every two pixels,
// hence 0.5 cycles per pixel. The zone plate swings by 127 around the same mean, and its detail
// gets finer with the distance from the centre.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ProbeFineDetail,
    testing::Values(FineDetail{"OnePixelCheckerboard", "checkerboard_1080p.png",
                               "nullsrc=s=1920x1080,format=gray,geq=lum='255*mod(X+Y,2)'", [](double, double) { return 0.5; }},
                    // cos(pi r^2 / 1920): r / 1920 cycles per pixel at radius r.
                    FineDetail{"ZonePlate", "zoneplate_1080p.png",
                               "nullsrc=s=1920x1080,format=gray,geq=lum='127.5+127*cos(PI*((X-960)*(X-960)+(Y-540)*(Y-540))/1920)'",
                               [](double x, double y) { return std::hypot(x - 960, y - 540) / 1920; }}),
    [](const testing::TestParamInfo<FineDetail>& row) { return std::string(row.param.name); });

TEST(MediaProbe, PreviewOfASmoothPictureIsWithinAFewLevelsOfBilinear)
{
    // The waves are hundreds of pixels long, against 7.5 source pixels for each preview pixel, so
    // two sound reductions must come out nearly alike.
    const QString path = Tavrin::Test::StillPicture(
        "smooth_1080p.png",
        "nullsrc=s=1920x1080,format=rgb24,geq=r='128+100*sin(X/150)*cos(Y/110)':g='128+90*cos(X/170+Y/130)':b='X*255/1919'", {});
    ProbeResult r;
    std::vector<std::uint8_t> bilinear;
    ASSERT_NO_FATAL_FAILURE(ProbeBesideBilinear(path, r, bilinear));
    const PreviewFrame& p = r.info.preview;
    int largest = 0;
    double total = 0;
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x)
            for (int c = 0; c < 4; ++c) {
                // Each buffer is indexed by its own row length, and alpha is compared along with
                // the colours.
                const int d = std::abs(p.pixels[y * static_cast<std::size_t>(p.stride) + x * 4 + c] - bilinear[(y * 256 + x) * 4 + c]);
                largest = std::max(largest, d);
                total += d;
            }
    EXPECT_LE(largest, 3);
    // The average runs over all 147456 channel values; it catches a slight shift of the whole
    // picture, which the limit of 3 would let through.
    EXPECT_LT(total / (256.0 * 144 * 4), 1.0);
}

// --- bad sources ------------------------------------------------------------------

struct BadSource {
    const char* name;
    // A function and not a path, so the file is made when its test runs and not while the table of
    // tests is being built.
    std::function<QString()> make;
    DataItemStatus status;
    Proc::TranscodingErrors code;
};

void PrintTo(const BadSource& s, std::ostream* os)
{
    *os << s.name;
}

class ProbeBadSource : public testing::TestWithParam<BadSource> {};

TEST_P(ProbeBadSource, FailsWithItsStatusAndCode)
{
    const QString path = GetParam().make();
    QElapsedTimer timer;
    // Started after the file is made, so only the probe is timed.
    timer.start();
    const ProbeResult r = Probe(path);
    // Matters most for the named pipe: a plain open for reading would wait there until a writer
    // comes.
    EXPECT_LT(timer.elapsed(), 5000) << "a bad source must not hold the worker";
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.status, GetParam().status) << r.description;
    EXPECT_EQ(r.errorCode, GetParam().code) << r.description;
    EXPECT_FALSE(r.description.empty());
    // A failed probe must not hand out a partly filled stream list.
    EXPECT_TRUE(r.info.streams.empty());
}

// TruncatedMp4 is the one row expected to be damaged; the other nine cannot be opened, and the
// error code tells why.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ProbeBadSource,
    testing::Values(
        BadSource{"ZeroByte", [] { return MediaFixture::Path(Media::ZeroByte); }, DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT},
        BadSource{"TextAsMp4", [] { return MediaFixture::Path(Media::TextAsMp4); }, DataItemStatusCannotOpen, Proc::UNKNOWN_FORMAT},
        BadSource{"TruncatedMp4", [] { return MediaFixture::Path(Media::TruncatedMp4); }, DataItemStatusDamaged,
                  Proc::STREAM_INFO_NOT_FOUND},
        BadSource{"MissingPath", [] { return MediaFixture::Folder() + "/no such file.mp4"; }, DataItemStatusCannotOpen,
                  Proc::CANT_OPEN_FILE},
        BadSource{"EmptyPath", [] { return QString(); }, DataItemStatusCannotOpen, Proc::INCORRECT_FILE_PATH},
        BadSource{"Folder", [] { return MediaFixture::Folder(); }, DataItemStatusCannotOpen, Proc::CANT_OPEN_FILE},
        BadSource{"NamedPipe", [] { return Tavrin::Test::NamedPipe(); }, DataItemStatusCannotOpen, Proc::CANT_OPEN_FILE},
        BadSource{"NoStreams", [] { return Tavrin::Test::NoStreamsFile(); }, DataItemStatusCannotOpen, Proc::STREAM_INFO_NOT_FOUND},
        BadSource{"SubtitlesOnly", [] { return Tavrin::Test::SubtitlesOnlyFile(); }, DataItemStatusCannotOpen, Proc::NO_ELIGIBLE_STREAMS},
        BadSource{"HugeImage", [] { return Tavrin::Test::HugeHeaderPng(); }, DataItemStatusCannotOpen, Proc::UNSUPPORTED_RESOLUTION}),
    [](const testing::TestParamInfo<BadSource>& row) { return std::string(row.param.name); });

TEST(MediaProbe, UnreadableFileIsAnInputError)
{
    // Root reads the file whatever its mode says, so the expected error would not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind root";
    const QString path = QDir(MediaFixture::Folder()).filePath("unreadable.mp4");
    QFile::copy(MediaFixture::Path(Media::Mp4), path);
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const ProbeResult r = Probe(path);
    EXPECT_EQ(r.status, DataItemStatusCannotOpen);
    // The file exists but may not be read, which is reported differently from the missing path in
    // the table above, CANT_OPEN_FILE.
    EXPECT_EQ(r.errorCode, Proc::SOURCE_FILE_IO_ERROR);
}

// Serves the head of a real file, then fails the way a dying disk does.
struct FailingReader {
    QByteArray head;
    int pos = 0;

    // Follows the contract of a libavformat read callback: the number of bytes delivered, or a
    // negative error code.
    static int Read(void* opaque, std::uint8_t* buf, int n)
    {
        auto* r = static_cast<FailingReader*>(opaque);
        // An I/O error and not the end of the file, which would make the source look merely short.
        if (r->pos >= r->head.size())
            return AVERROR(EIO);
        // Delivers what is left if that is less than asked for. With a head of 64 bytes and a
        // request for 4096, the first call returns 64 and the next one fails.
        const int count = std::min(n, static_cast<int>(r->head.size()) - r->pos);
        std::memcpy(buf, r->head.constData() + r->pos, static_cast<std::size_t>(count));
        r->pos += count;
        return count;
    }
};

TEST(MediaProbe, ReadErrorIsAnInputErrorNotDamage)
{
    // The reader fails at the very first read, after a few bytes, and after one full buffer; all
    // three must be reported alike.
    for (const int headBytes : {0, 64, 4096}) {
        QFile f(MediaFixture::Path(Media::Mkv));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        FailingReader reader{f.read(headBytes)};
        // Must come from av_malloc, because libavformat may free or replace the buffer of an I/O
        // context.
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(4096));
        // The 0 opens it for reading only, and without a seek callback the source can only be read
        // forwards.
        AVIOContext* io = avio_alloc_context(buffer, 4096, 0, &reader, &FailingReader::Read, nullptr, nullptr);
        ASSERT_NE(io, nullptr);
        const ProbeResult r = Details::ProbeIo(io, "clip.mkv", ProbeOptions{});
        // Frees the buffer through the context, since it may no longer be the one allocated above.
        // avio_context_free does not free it, so this has to come first.
        av_freep(&io->buffer);
        avio_context_free(&io);
        EXPECT_EQ(r.status, DataItemStatusCannotOpen) << headBytes << ": " << r.description;
        EXPECT_EQ(r.errorCode, Proc::SOURCE_FILE_IO_ERROR) << headBytes << ": " << r.description;
    }
}

TEST(MediaProbe, ExpiredTimeoutAndAbortEndReadingAtOnce)
{
    ProbeOptions expired;
    // Zero is a limit that has already passed, not a request for no limit.
    expired.timeout = std::chrono::milliseconds(0);
    const ProbeResult late = ProbeFile(PathOf(MediaFixture::Path(Media::Mp4)), expired);
    EXPECT_EQ(late.status, DataItemStatusCannotOpen);
    EXPECT_EQ(late.errorCode, Proc::SOURCE_FILE_IO_ERROR);

    std::atomic<bool> abort{true};
    ProbeOptions aborted;
    // The options hold only a pointer, so the flag has to live until ProbeFile returns.
    aborted.abort = &abort;
    const ProbeResult stopped = ProbeFile(PathOf(MediaFixture::Path(Media::Mp4)), aborted);
    // An abort has a code of its own, so callers can tell it from the timeout above.
    EXPECT_EQ(stopped.errorCode, Proc::OPERATION_ABORTED);
}

// A loading thread keeps the decode buffer of one picture for the next. A picture cut short
// leaves rows that its decoder never writes: they must not show the picture decoded before it.
TEST(MediaProbe, PictureCutShortShowsNothingOfThePictureBeforeIt)
{
    const QString whole = Tavrin::Test::StillPicture("white_640.png", "color=c=white:s=640x480", {"-pix_fmt", "rgb24"});
    // Noise spreads the compressed rows through the file, so cutting it leaves the top rows.
    const QString noisy = Tavrin::Test::StillPicture("noisy_red_640.png", "color=c=red:s=640x480,noise=alls=60:allf=t",
                                                     {"-pix_fmt", "rgb24"});
    ASSERT_FALSE(whole.isEmpty());
    ASSERT_FALSE(noisy.isEmpty());
    QFile in(noisy);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // Whole chunks up to half the file, then the end chunk: the image data stops short.
    int end = 8;
    // Every chunk has 12 bytes besides its data: length, type and checksum. The header chunk, with
    // 13 data bytes, moves end from 8 to 33.
    while (end + 12 <= bytes.size() / 2) {
        const auto length = static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + end));
        // Stops before a chunk that would cross the middle of the file, so no chunk is cut apart.
        if (end + 12 + length > bytes.size() / 2)
            break;
        end += 12 + length;
    }
    const QString cut = QFileInfo(noisy).absolutePath() + "/cut_red_640.png";
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes.left(end));
    out.write(QByteArray::fromHex("0000000049454e44ae426082"));
    // Writes out what is still buffered; the probe would otherwise read an incomplete file.
    out.close();

    // Has to run first and on this same thread, so that a decode buffer kept from it would hold
    // white pixels.
    ASSERT_TRUE(Probe(whole).Ok());
    const ProbeResult r = Probe(cut);
    // A picture with missing rows still counts as read.
    ASSERT_TRUE(r.Ok()) << r.description;
    const PreviewFrame& p = r.info.preview;
    ASSERT_FALSE(p.IsEmpty());
    const std::uint8_t* bottom = &p.pixels[(p.height - 1) * static_cast<std::size_t>(p.stride) + (p.width / 2) * 4];
    // Looks at green, because red is high in both pictures: white left over would show 255 here.
    EXPECT_LT(bottom[1], 40) << "the rows never decoded show the white picture probed before";
    const std::uint8_t* top = &p.pixels[(p.width / 2) * 4];
    // Makes sure that some rows were really decoded; a wholly black preview would pass the check
    // above.
    EXPECT_GT(top[0], 150) << "the top rows are the cut picture's own";
}

// Reading a picture's information without its preview is a success too.
TEST(MediaProbe, StillPictureWithoutAPreviewIsRead)
{
    const QString path = Tavrin::Test::StillPicture("white_320.png", "color=c=white:s=320x200", {"-pix_fmt", "rgb24"});
    ASSERT_FALSE(path.isEmpty());
    ProbeOptions options;
    options.decodePreview = false;
    const ProbeResult r = ProbeFile(PathOf(path), options);
    ASSERT_TRUE(r.Ok()) << r.description;
    EXPECT_TRUE(r.info.isStillImage);
    EXPECT_TRUE(r.info.preview.IsEmpty());
    const MediaStreamDetails* video = FirstOf(r.info, MediaStreamKind::Video);
    ASSERT_NE(video, nullptr);
    // Leaving out the preview must not cost the stream details.
    EXPECT_EQ(video->video.width, 320U);
}

TEST(MediaProbe, PathThatLooksLikeAUrlIsReadAsALocalFile)
{
    // "concat:" or "http:" at the start of a file name must not reach another protocol.
    const QString path = QDir(MediaFixture::Folder()).filePath("http:clip.mp4");
    QFile::copy(MediaFixture::Path(Media::Mp4), path);
    const ProbeResult r = ProbeFile(ioPath(path.toStdString()), ProbeOptions{});
    EXPECT_TRUE(r.Ok()) << r.description;
}

// --- DVD ------------------------------------------------------------------------------

TEST(DvdLayout, MainTitleIsTheLargestTitleSetInPartOrder)
{
    const QString videoTs = Tavrin::Test::DvdFolder();
    ASSERT_FALSE(videoTs.isEmpty());
    // The title must be found from the folder itself, from its parent, and with a slash at the
    // end.
    for (const QString& given : {videoTs, QFileInfo(videoTs).path(), videoTs + "/"}) {
        const auto title = Details::FindMainDvdTitle(PathOf(given));
        ASSERT_TRUE(title.has_value()) << given.toStdString();
        ASSERT_EQ(title->parts.size(), 2u);
        EXPECT_EQ(title->parts[0].filename().utf8string(), "VTS_01_1.VOB");
        EXPECT_EQ(title->parts[1].filename().utf8string(), "VTS_01_2.VOB");
        EXPECT_EQ(title->label, "Holiday Disc");
    }
    // A folder that does not exist and one without a DVD structure both give an empty result, not
    // an error.
    EXPECT_FALSE(Details::FindMainDvdTitle(PathOf(MediaFixture::Folder() + "/nowhere")).has_value());
    EXPECT_FALSE(Details::FindMainDvdTitle(PathOf(QFileInfo(MediaFixture::Path(Media::Mp4)).path())).has_value());
}

TEST(DvdLayout, TitlePartsReadAsOneStream)
{
    const QString videoTs = Tavrin::Test::DvdFolder();
    ASSERT_FALSE(videoTs.isEmpty());
    const auto title = Details::FindMainDvdTitle(PathOf(videoTs));
    ASSERT_TRUE(title.has_value());
    const ProbeResult r = Details::ProbeConcatenated(title->parts, ProbeOptions{});
    ASSERT_TRUE(r.Ok()) << r.description;
    EXPECT_NEAR(static_cast<double>(r.info.durationUs), 1.2e6, 0.2e6);
    EXPECT_EQ(FirstOf(r.info, MediaStreamKind::Video)->codecId, "mpeg2video");
    EXPECT_EQ(FirstOf(r.info, MediaStreamKind::Audio)->codecId, "mp2");
    // The size is the sum of both parts, as if they were one file.
    EXPECT_EQ(r.info.fileSize, QFile(videoTs + "/VTS_01_1.VOB").size() + QFile(videoTs + "/VTS_01_2.VOB").size());
    EXPECT_FALSE(r.info.preview.IsEmpty());
}

}  // namespace
