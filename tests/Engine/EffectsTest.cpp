// Each effect step converted for real: the output differs from the plain conversion
// where, and only where, the effect acts, in the way its setting says.
#include "Engine/FilterGraphBuilder.h"
#include "Engine/FrameExtractor.h"
#include "Engine/ImageFrame.h"
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

using namespace Tavrin::Engine;
using Tavrin::ioPath;
using Tavrin::Test::FrameAt;
using Tavrin::Test::JobOf;

namespace {

// 2 s of a moving test picture with grain, 160x120, and a tone at -18 dBFS.
QString Clip()
{
    // Lossless video with full-size chroma and PCM sound keep the source exact, so the grain
    // survives for the denoising row. The sine source has an amplitude of 1/8, which is where the
    // -18 dBFS come from.
    return Tavrin::Test::MakeMedia("effects.mkv", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2,noise=alls=12:allf=t",
                                                   "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:v",
                                                   "libx264", "-preset", "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p", "-c:a",
                                                   "pcm_s16le", "-shortest"});
}

// The chroma mean is 0 for a gray picture and grows with colour: a pixel of (200, 50, 50) adds
// 150.
struct Stats {
    double r = 0, g = 0, b = 0;  // means
    double chroma = 0;           // mean of max-min over the channels
};

// Averages the area, or the whole picture when none is given. The area must lie inside the picture
// and hold at least one pixel, because the sums are divided by the count.
Stats StatsOf(const QImage& img, QRect area = {})
{
    if (area.isNull())
        area = img.rect();
    Stats s;
    int n = 0;
    // QRect's bottom and right are the last row and column inside it, hence the <= in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            s.r += c.red();
            s.g += c.green();
            s.b += c.blue();
            s.chroma += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            ++n;
        }
    s.r /= n;
    s.g /= n;
    s.b /= n;
    s.chroma /= n;
    return s;
}

// The BT.601 weights add up to 1, so a gray picture keeps its own value.
double Luma(const Stats& s) { return 0.299 * s.r + 0.587 * s.g + 0.114 * s.b; }

// Mean absolute difference of the channels in the area.
double Difference(const QImage& a, const QImage& b, QRect area = {})
{
    // Both pictures must cover the area, which by default is the size of the first; callers whose
    // step changes the size cut the picture out beforehand.
    if (area.isNull())
        area = a.rect();
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            sum += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue());
            // Counts channels, not pixels: a change of 30 in red alone gives a difference of 10.
            n += 3;
        }
    return sum / n;
}

// Holds one folder and one unedited conversion for a whole suite, since each conversion is a real
// encode. VideoEffects inherits the static set-up, so GoogleTest runs it for that suite as well,
// and each suite has its own folder and plain file.
class Effects : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist first, as Convert writes into it.
        s_dir = new QTemporaryDir;
        s_plain = Convert("plain.mkv", {}, {});
    }
    static void TearDownTestSuite()
    {
        // Deleting the object removes the folder with all the files converted in this suite.
        delete s_dir;
        s_dir = nullptr;
    }

    // Runs the test clip through the given steps and returns the output path. Every call shares
    // the folder, so each needs a name of its own. The check inside is an EXPECT because an ASSERT
    // needs a function that returns void.
    static QString Convert(const QString& name, const std::vector<VideoStep>& video, const std::vector<AudioStep>& audio)
    {
        const QString out = QDir(s_dir->path()).filePath(name);
        auto job = JobOf(Clip(), out, "matroska", "libx264", "pcm_s16le");
        // The plain and the edited files get the same encoder settings, so what differs between
        // them comes from the steps.
        job.video.quality = 0;
        job.video.pixelFormat = "yuv444p";
        job.inputs[0].filters.video = video;
        job.inputs[0].filters.audio = audio;
        TranscodePipeline pipeline;
        const auto result = pipeline.Run(job);
        EXPECT_TRUE(result.Succeeded()) << result.description;
        return out;
    }
    // The picture moves, so edited frames have to be taken at this same moment, the middle of the
    // clip.
    static QImage Plain() { return FrameAt(s_plain, 1.0); }

    static QTemporaryDir* s_dir;
    static QString s_plain;
};
QTemporaryDir* Effects::s_dir = nullptr;
QString Effects::s_plain;

struct VideoRow {
    const char* name;
    VideoStep step;
    // Checks the edited frame against the plain one.
    std::function<void(const QImage& edited, const QImage& plain)> check;
};

// Effects already is a testing::Test, so the parameter comes from the bare interface;
// TestWithParam would bring in a second Test base.
class VideoEffects : public Effects, public testing::WithParamInterface<VideoRow> {};

TEST_P(VideoEffects, ChangeTheFramesAsTheirSettingSays)
{
    const VideoRow& row = GetParam();
    // The row's name doubles as the file name, which keeps the outputs apart.
    const QImage edited = FrameAt(Convert(QString(row.name) + ".mkv", {row.step}, {}), 1.0);
    const QImage plain = Plain();
    ASSERT_FALSE(edited.isNull());
    ASSERT_FALSE(plain.isNull());
    // An ASSERT inside a check leaves only that check, so nothing that relies on it may follow
    // here.
    row.check(edited, plain);
}

const QRect kMiddle(60, 40, 40, 40);
// The corner is where the lens and vignette effects are looked for.
const QRect kCorner(0, 0, 16, 16);

INSTANTIATE_TEST_SUITE_P(
    All, VideoEffects,
    testing::Values(
        VideoRow{"Brighter", ColorAdjustStep{100, 0, 1.0, 0},
                 [](const QImage& e, const QImage& p) { EXPECT_GT(Luma(StatsOf(e)), Luma(StatsOf(p)) + 25); }},
        VideoRow{"Darker", ColorAdjustStep{-100, 0, 1.0, 0},
                 [](const QImage& e, const QImage& p) { EXPECT_LT(Luma(StatsOf(e)), Luma(StatsOf(p)) - 25); }},
        VideoRow{"NoSaturation", ColorAdjustStep{0, 0, 0.0, 0},
                 [](const QImage& e, const QImage& p) {
                     // The second check proves that the clip is colourful to begin with; otherwise
                     // a gray source would pass the first.
                     EXPECT_LT(StatsOf(e).chroma, 12);
                     EXPECT_GT(StatsOf(p).chroma, 60);
                 }},
        VideoRow{"LessContrast", ColorAdjustStep{0, -100, 1.0, 0},
                 [](const QImage& e, const QImage& p) {
                     // The distance from the darkest to the brightest gray, sampled at every
                     // fourth pixel both ways, which is 1200 of the 19200 pixels.
                     auto spread = [](const QImage& img) {
                         double lo = 255, hi = 0;
                         for (int y = 0; y < img.height(); y += 4)
                             for (int x = 0; x < img.width(); x += 4) {
                                 const double l = qGray(img.pixel(x, y));
                                 lo = std::min(lo, l);
                                 hi = std::max(hi, l);
                             }
                         return hi - lo;
                     };
                     EXPECT_LT(spread(e), spread(p) * 0.5);
                 }},
        VideoRow{"HueTurned", ColorAdjustStep{0, 0, 1.0, 180},
                 [](const QImage& e, const QImage& p) {
                     EXPECT_GT(Difference(e, p), 20);
                     EXPECT_NEAR(Luma(StatsOf(e)), Luma(StatsOf(p)), 20);  // the colours turn, the light stays
                 }},
        VideoRow{"Denoised", DenoiseStep{10, 7.5, 15, 11.25},
                 [](const QImage& e, const QImage& p) {
                     // Grain is pixel-to-pixel noise: the neighbour difference falls.
                     auto grain = [](const QImage& img) {
                         // The sums are compared without dividing by a count, which works because
                         // both frames have the same size. Columns start at 1, as each pixel is
                         // compared with its left neighbour.
                         double sum = 0;
                         for (int y = 0; y < img.height(); ++y)
                             for (int x = 1; x < img.width(); ++x)
                                 sum += std::abs(qGray(img.pixel(x, y)) - qGray(img.pixel(x - 1, y)));
                         return sum;
                     };
                     EXPECT_LT(grain(e), grain(p) * 0.85);
                 }},
        VideoRow{"Ombrelune", ColorLookStep{5},
                 [](const QImage& e, const QImage& p) {
                     // Blue minus red measures the tint and leaves the overall brightness out. If
                     // the plain frame has 0, the edited one must exceed 10.
                     const Stats a = StatsOf(e), b = StatsOf(p);
                     EXPECT_GT(a.b - a.r, b.b - b.r + 10);  // cooler
                 }},
        VideoRow{"Wood", ColorLookStep{33},
                 [](const QImage& e, const QImage& p) {
                     const Stats a = StatsOf(e), b = StatsOf(p);
                     EXPECT_GT(a.r - a.b, b.r - b.b + 20);  // warmer
                 }},
        VideoRow{"FishEye", FishEyeStep{-0.04},
                 [](const QImage& e, const QImage& p) { EXPECT_GT(Difference(e, p, kCorner), 10); }},
        VideoRow{"SideFill", SideFillStep{320, 120},
                 [](const QImage& e, const QImage& p) {
                     // Asserted first because the areas below rely on it: a 160 wide picture
                     // centred in 320 starts at column 80. The band checked for light is 60
                     // columns wide and so stays clear of the seam.
                     ASSERT_EQ(e.size(), QSize(320, 120));
                     EXPECT_GT(Luma(StatsOf(e, QRect(0, 0, 60, 120))), 20) << "the sides are filled, not black";
                     EXPECT_LT(Difference(e.copy(80, 0, 160, 120), p), 6) << "the picture itself stays in the middle";
                 }},
        VideoRow{"Vignette", VignetteStep{0.5, 0.5, 0.35, 200 / 255.0},
                 [](const QImage& e, const QImage& p) {
                     // The corner must lose over a fifth of its light, while the 8x8 block around
                     // the centre at (80, 60) stays nearly as it was.
                     EXPECT_LT(Luma(StatsOf(e, kCorner)), Luma(StatsOf(p, kCorner)) * 0.8);
                     EXPECT_LT(Difference(e, p, QRect(76, 56, 8, 8)), 6) << "the middle keeps its light";
                 }},
        VideoRow{"BlackAndWhite", RetroStep{2},
                 [](const QImage& e, const QImage& p) {
                     EXPECT_LT(StatsOf(e).chroma, 6);
                     EXPECT_NEAR(Luma(StatsOf(e)), Luma(StatsOf(p)), 12);
                 }},
        VideoRow{"Sharpened", SharpenStep{0.8},
                 [](const QImage& e, const QImage& p) {
                     // The edges must change while the mean brightness stays, which tells
                     // sharpening from a mere change of light.
                     EXPECT_GT(Difference(e, p), 3);
                     EXPECT_NEAR(Luma(StatsOf(e)), Luma(StatsOf(p)), 6);
                 }}),
    [](const testing::TestParamInfo<VideoRow>& p) { return p.param.name; });

QImage RedSquare(int alpha)
{
    QImage img(20, 10, QImage::Format_RGBA8888);
    img.fill(QColor(255, 0, 0, alpha));
    return img;
}

TEST_F(Effects, AWatermarkCoversItsPlaceAndNothingElse)
{
    // The mark fills columns 30 to 69 and rows 40 to 59.
    OverlayStep step{MakeImageFrame(RedSquare(255)), 30, 40, 40, 20, 255};  // drawn at twice its size
    const QImage e = FrameAt(Convert("mark.mkv", {step}, {}), 1.0);
    const QImage p = Plain();
    ASSERT_FALSE(e.isNull());
    // Two pixels in from each edge, so that the soft border left by scaling does not count.
    const Stats inside = StatsOf(e, QRect(32, 42, 36, 16));
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g + inside.b, 60);
    // Blackens the mark and two pixels around it in both frames, so the difference that remains
    // comes from outside the mark.
    QImage outside = e, plainOutside = p;
    for (QImage* img : {&outside, &plainOutside})
        for (int y = 38; y < 62; ++y)
            for (int x = 28; x < 72; ++x)
                img->setPixelColor(x, y, Qt::black);
    EXPECT_LT(Difference(outside, plainOutside), 1.0);
}

TEST_F(Effects, AWatermarksAlphaBlendsItWithThePicture)
{
    // Without a size the mark keeps its own 20x10 pixels. An opacity of 128 out of 255 is about
    // half: red 100 becomes some 177, and green 100 becomes 50.
    OverlayStep step{MakeImageFrame(RedSquare(255)), 30, 40, 0, 0, 128};
    const QImage e = FrameAt(Convert("half.mkv", {step}, {}), 1.0);
    const QImage p = Plain();
    const QRect area(32, 42, 16, 6);
    const Stats a = StatsOf(e, area), b = StatsOf(p, area);
    EXPECT_NEAR(a.r, (b.r + 255) / 2, 20);
    EXPECT_NEAR(a.g, b.g / 2, 20);
}

// Sends the same steps through the frame extractor and through a full conversion and expects
// nearly equal pictures, so the preview cannot drift away from the result.
TEST_F(Effects, TheOutputPreviewShowsTheSameEdits)
{
    FrameExtractor extractor;
    extractor.Open(ioPath::from(Clip()));
    FilterChain chain;
    chain.video = {ColorAdjustStep{100, 0, 1.0, 0}, OverlayStep{MakeImageFrame(RedSquare(255)), 30, 40, 0, 0, 255}};
    extractor.SetFilters(chain);
    // The position is in microseconds, the same instant as the 1.0 second used for the converted
    // file.
    const QImage shown = extractor.ExtractFrame(1000000, FrameKind::Processed);
    const QImage converted = FrameAt(Convert("preview.mkv", chain.video, {}), 1.0);
    ASSERT_EQ(shown.size(), converted.size());
    EXPECT_LT(Difference(shown, converted), 4);
    // A pixel inside the mark: without this the two pictures would also agree if both had lost it.
    EXPECT_GT(shown.pixelColor(35, 44).red(), 200);
}

// A level of 0.125 gives about -18 dB, and doubling a level adds about 6. The level must be above
// zero.
double DecibelsOf(double level) { return 20 * std::log10(level); }

TEST_F(Effects, VolumeRaisesTheLevelByItsDecibels)
{
    const double plain = Tavrin::Test::PeakLevel(s_plain);
    // The step takes a factor, not decibels: 10^(6/20) is about 1.995, which lifts the peak from
    // 0.125 to 0.25 and leaves it well clear of clipping.
    const double louder = Tavrin::Test::PeakLevel(Convert("louder.mkv", {}, {VolumeStep{std::pow(10.0, 6.0 / 20.0), false}}));
    // Makes sure that there is a tone at all before the ratio is taken.
    ASSERT_GT(plain, 0.05);
    EXPECT_NEAR(DecibelsOf(louder) - DecibelsOf(plain), 6.0, 0.5);
}

// A factor of 0.05 lowers the tone by 26 dB. Normalising after it must win back more than 12 dB
// and end within 2 dB of the normalised full tone. The order of the steps matters, as the gain has
// to come first to make the input quiet.
TEST_F(Effects, NormalisingBringsQuietAndLoudTonesToOneLoudness)
{
    const double quiet = Tavrin::Test::PeakLevel(Convert("quiet.mkv", {}, {VolumeStep{0.05, false}}));
    const double quietNormal = Tavrin::Test::PeakLevel(Convert("quietnormal.mkv", {}, {VolumeStep{0.05, false}, VolumeStep{1.0, true}}));
    const double loudNormal = Tavrin::Test::PeakLevel(Convert("loudnormal.mkv", {}, {VolumeStep{1.0, true}}));
    EXPECT_GT(DecibelsOf(quietNormal) - DecibelsOf(quiet), 12.0);
    EXPECT_NEAR(DecibelsOf(quietNormal), DecibelsOf(loudNormal), 2.0);
}

TEST_F(Effects, TheNoiseGateSilencesSoundBelowItsLevel)
{
    const double plain = Tavrin::Test::PeakLevel(s_plain);  // about -18 dBFS
    // The tone at -18 dBFS lies under a gate at -6 and over one at -30, so the first must silence
    // it and the second must let it through. Below a tenth of the peak means at least 20 dB down.
    const double below = Tavrin::Test::PeakLevel(Convert("gated.mkv", {}, {NoiseGateStep{-6}}));
    const double above = Tavrin::Test::PeakLevel(Convert("open.mkv", {}, {NoiseGateStep{-30}}));
    EXPECT_LT(below, plain * 0.1);
    EXPECT_NEAR(above, plain, plain * 0.1);
}

TEST(EffectsText, QuotesArgumentsForBothLevelsOfTheGraphText)
{
    EXPECT_EQ(FilterGraphBuilder::QuoteArgument("/tmp/a b.trf"), "/tmp/a b.trf");
    // The graph parser takes off one layer of backslashes and the option parser the next: a\\:b
    // becomes a\:b and then a:b. A comma is special only to the graph, so it needs a single
    // backslash. The quote is special to both: it\\\'s becomes it\'s and then it's.
    EXPECT_EQ(FilterGraphBuilder::QuoteArgument("a:b"), "a\\\\:b");
    EXPECT_EQ(FilterGraphBuilder::QuoteArgument("a,b"), "a\\,b");
    EXPECT_EQ(FilterGraphBuilder::QuoteArgument("it's"), "it\\\\\\'s");
}

}  // namespace

namespace {

// A picture that jumps a few pixels each frame: camera shake.
QString ShakingClip()
{
    // The crop window wanders between 8 and 32 pixels both ways. The picture leaves 40 to spare
    // around the window, so it never reaches the edge, where it would be held still.
    return Tavrin::Test::MakeMedia(
        "shaking.mkv", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-vf",
                        "crop=w=280:h=200:x='20+12*sin(n*1.7)':y='20+12*cos(n*2.3)',scale=280:200", "-c:v", "libx264", "-preset",
                        "ultrafast", "-qp", "0", "-pix_fmt", "yuv444p"});
}

// The mean frame-to-frame difference of the middle, over frames 10..40.
double Shake(const QString& path)
{
    // Averages 29 differences between 30 neighbouring frames. The test picture has motion of its
    // own, so the figure is useful only for comparing two versions of the same clip.
    double sum = 0;
    int n = 0;
    QImage previous;
    for (int f = 10; f < 40; ++f) {
        // The central 160x120 of 280x200 leaves out the borders, which stabilising disturbs when
        // it shifts the frames.
        const QImage frame = FrameAt(path, f / 25.0).copy(60, 40, 160, 120);
        if (!previous.isNull()) {
            sum += Difference(frame, previous);
            ++n;
        }
        previous = frame;
    }
    return n ? sum / n : 0;
}

}  // namespace

TEST(Stabilisation, TheStabilisedClipMovesLessThanTheShakingOne)
{
#if defined(__SANITIZE_ADDRESS__)
    // libvidstab keeps a few of its per-frame motion lists (about three allocations a frame);
    // it has no frame pointers, so the leak cannot be named in the suppressions. The plain
    // build runs this test.
    GTEST_SKIP() << "libvidstab's own leak";
#endif
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("steady.mkv");
    auto job = JobOf(ShakingClip(), out, "matroska", "libx264", "");
    job.video.quality = 0;
    job.video.pixelFormat = "yuv444p";
    StabilizeStep step;
    step.smoothing = 30;
    job.inputs[0].filters.video = {step};
    // Declared before the run and captured by reference, so it must outlive the call to Run.
    std::vector<int> seen;
    PipelineCallbacks callbacks;
    callbacks.onProgress = [&seen](const TranscodeProgress& p) { seen.push_back(p.percent); };
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, callbacks);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_LT(Shake(out), Shake(ShakingClip()) * 0.7);
    // An empty list counts as sorted, so the next check needs at least one report to mean
    // anything.
    ASSERT_FALSE(seen.empty());
    // Equal neighbours are allowed, but a percentage that starts again from zero after the
    // analysis would fail.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the analysis is the first part of one progress";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"steady.mkv"}) << "the motions stay in the run's own folder";
}

