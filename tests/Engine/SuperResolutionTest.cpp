// The super-resolution step with our x2 and x4 models: whole conversions read back by
// ffprobe, the enlarged picture against the original of a reduced one, tiles against one
// run over the whole frame, the order of frames worked on at once, and that only a
// conversion with a model loads the runtime.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/Details/AvHelpers.h"
#include "Engine/Details/RgbPlanes.h"
#include "Engine/Details/YuvPlanes.h"
#include "Engine/EngineException.h"
#include "Engine/FrameExtractor.h"
#include "Engine/SuperResolver.h"
#include "Engine/TranscodePipeline.h"
#include "Core/CoreInitExtension.h"
#include "Proc/Algorithms/Neurovane/ExecutorManagerHolder.h"
#include "Proc/Algorithms/Neurovane/OrtApi.h"
#include "Proc/Algorithms/VideoAlg/BLOBFrameFunctions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <sched.h>

using namespace Tavrin::Engine;
using Tavrin::ioPath;

namespace {

std::shared_ptr<const std::string> Model(int factor)
{
    const QString path = factor == 2 ? QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/neurovaneTestModel/ecbsr_x2_v1.0.0.onnx")
                                     : QStringLiteral(TRANSVELOR_SOURCE_DIR "/resources/AI/Upscaling/ecbsr_x4.onnx");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::make_shared<const std::string>(bytes.constData(), static_cast<size_t>(bytes.size()));
}

class SuperResolution : public testing::Test {
protected:
    static void SetUpTestSuite() { Tavrin::Proc::Onnx::InitializeExecutorManager(); }
    static void TearDownTestSuite() { Tavrin::Proc::Onnx::DeinitializeExecutorManager(); }

    QString Out(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QTemporaryDir m_dir;
};

// --- whole conversions ----------------------------------------------------------------------

struct Probed {
    int width = 0, height = 0, frames = 0;
    double duration = 0;
    bool audio = false;
};

// What ffprobe reads: the video's size and decoded frame count, the container's duration.
Probed FfProbe(const QString& path)
{
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-count_frames", "-show_entries", "stream=codec_type,width,height,nb_read_frames:format=duration",
                        "-of", "json", path});
    Probed r;
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return r;
    const QJsonObject root = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const auto& s : root.value("streams").toArray()) {
        const QJsonObject o = s.toObject();
        if (o.value("codec_type").toString() == "video") {
            r.width = o.value("width").toInt();
            r.height = o.value("height").toInt();
            r.frames = o.value("nb_read_frames").toString().toInt();
        } else if (o.value("codec_type").toString() == "audio") {
            r.audio = true;
        }
    }
    r.duration = root.value("format").toObject().value("duration").toString().toDouble();
    return r;
}

QString Clip()
{
    // 1 s, 320x240 at 25 fps with a tone.
    return Tavrin::Test::MakeMedia("clip320.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1", "-f", "lavfi", "-i",
                                                   "sine=frequency=440:sample_rate=44100:duration=1", "-c:v", "libx264", "-preset",
                                                   "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

struct FactorRow {
    const char* name;
    int factor;
};

class Conversion : public SuperResolution, public testing::WithParamInterface<FactorRow> {};

TEST_P(Conversion, EnlargesEveryFrameAndKeepsTheLengthAndTheSound)
{
    const int factor = GetParam().factor;
    const QString source = Clip();
    ASSERT_FALSE(source.isEmpty());
    const Probed in = FfProbe(source);
    ASSERT_EQ(in.width, 320);

    TranscodeJob job = Tavrin::Test::JobOf(source, Out("up.mp4"), "mp4", "libx264", "aac");
    job.inputs[0].filters.video = {SuperResolutionStep{Model(factor)}};
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;

    const Probed out = FfProbe(Out("up.mp4"));
    EXPECT_EQ(out.width, 320 * factor);
    EXPECT_EQ(out.height, 240 * factor);
    EXPECT_EQ(out.frames, in.frames);
    EXPECT_NEAR(out.duration, in.duration, 0.05);
    EXPECT_TRUE(out.audio);
}

INSTANTIATE_TEST_SUITE_P(Factors, Conversion, testing::Values(FactorRow{"x2", 2}, FactorRow{"x4", 4}),
                         [](const auto& row) { return std::string(row.param.name); });

// --- the runtime comes with the first model -------------------------------------------------

// The files of this process's mappings whose paths hold `part`.
std::set<std::string> MappedFiles(const std::string& part)
{
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(part, path) != std::string::npos)
            files.insert(line.substr(path));
    }
    return files;
}

struct RuntimeRow {
    const char* name;
    bool model;
};

class RuntimeLoading : public testing::TestWithParam<RuntimeRow> {};

constexpr char kRuntimeRowVariable[] = "TRANSVELOR_TEST_RUNTIME_ROW";

// Each row runs in a fresh process of this program that starts the core as the program does
// (the inference library's handler among its extensions) and converts a clip. The runtime is
// mapped only by a conversion with the model, and then it is the file the build checked, even
// with another copy first on the library search path.
TEST_P(RuntimeLoading, OnlyAConversionWithTheModelMapsTheCheckedRuntime)
{
    const char* row = std::getenv(kRuntimeRowVariable);
    if (!row || std::string(row) != GetParam().name) {
        QTemporaryDir decoy;
        QFile copy(QDir(decoy.path()).filePath("libonnxruntime.so.1"));
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("not the library");
        copy.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LD_LIBRARY_PATH", decoy.path());
        env.insert(kRuntimeRowVariable, GetParam().name);
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=*RuntimeLoading.OnlyAConversionWithTheModelMapsTheCheckedRuntime/") +
                     GetParam().name});
        ASSERT_TRUE(child.waitForFinished(300000));
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
        return;
    }

    const std::vector<std::string> started = Tavrin::Core::Utils::CoreInitExtension::RunInits({});
    EXPECT_NE(std::find(started.begin(), started.end(), "ONNX Executor Manager"), started.end());
    EXPECT_EQ(MappedFiles("libonnxruntime"), std::set<std::string>{});
    QTemporaryDir dir;
    const QString out = QDir(dir.path()).filePath("out.mp4");
    TranscodeJob job = Tavrin::Test::JobOf(Clip(), out, "mp4", "libx264", "aac");
    if (GetParam().model)
        job.inputs[0].filters.video = {SuperResolutionStep{Model(2)}};
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    EXPECT_EQ(FfProbe(out).width, GetParam().model ? 640 : 320);
    const std::set<std::string> runtime = MappedFiles("libonnxruntime");
    if (GetParam().model)
        EXPECT_EQ(runtime, std::set<std::string>{std::filesystem::canonical(Tavrin::Proc::Onnx::OrtLibraryPath()).string()});
    else
        EXPECT_EQ(runtime, std::set<std::string>{});
    Tavrin::Core::Utils::CoreInitExtension::RunDeinits(started);
}

INSTANTIATE_TEST_SUITE_P(Ways, RuntimeLoading,
                         testing::Values(RuntimeRow{"WithoutAModel", false}, RuntimeRow{"WithTheX2Model", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// What a reader is told of a model that does not load: the cause, first, and not where it was
// thrown or the call stack (those are for the log).
void ExpectTheCauseAlone(const std::string& text)
{
    EXPECT_EQ(text.rfind("the super-resolution model does not load: ", 0), 0u) << text;
    for (const char* trace : {"Dynamic exception type", "Throw in function", "TagErrorCallStack", "TagErrorDescription"})
        EXPECT_EQ(text.find(trace), std::string::npos) << trace << " in " << text;
}

TEST_F(SuperResolution, AModelThatDoesNotLoadFailsTheConversionWithItsCause)
{
    const QString source = Clip();
    TranscodeJob job = Tavrin::Test::JobOf(source, Out("broken.mp4"), "mp4", "libx264", "aac");
    job.inputs[0].filters.video = {SuperResolutionStep{std::make_shared<const std::string>("not a model")}};
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_FALSE(QFile::exists(Out("broken.mp4")));
    ExpectTheCauseAlone(result.description);
}

// --- the picture ----------------------------------------------------------------------------

double Psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 0;
    double sum = 0;
    const int border = 4;  // the edges are guessed by every scaler
    int64_t n = 0;
    for (int y = border; y < a.height() - border; ++y)
        for (int x = border; x < a.width() - border; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                sum += d * d;
                ++n;
            }
        }
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / (sum / n));
}

QImage Processed(const QString& path, const std::vector<VideoStep>& steps)
{
    FrameExtractor extractor;
    extractor.Open(ioPath::from(path));
    FilterChain chain;
    chain.video = steps;
    extractor.SetFilters(chain);
    return extractor.ExtractFrame(0, FrameKind::Processed);
}

TEST_F(SuperResolution, TheEnlargedPictureIsCloserToTheOriginalThanTheScalersAre)
{
    // A detailed scene at 640x480 (a fractal: fine structure everywhere), and its bicubic reduction.
    const QString original =
        Tavrin::Test::MakeMedia("scene640.png", {"-f", "lavfi", "-i", "mandelbrot=size=640x480:rate=1", "-frames:v", "1"});
    const QString reduced =
        Tavrin::Test::MakeMedia("scene320.png", {"-i", original, "-vf", "scale=320:240:flags=bicubic", "-frames:v", "1"});
    ASSERT_FALSE(reduced.isEmpty());
    const QImage reference = DecodeImageToFrame(ioPath::from(original));

    const QImage model = Processed(reduced, {SuperResolutionStep{Model(2)}});
    const QImage lanczos = Processed(reduced, {ResizeStep{ResizeMode::Custom, 640, 480, true}});
    QImage nearest = DecodeImageToFrame(ioPath::from(reduced)).scaled(640, 480, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ASSERT_EQ(model.size(), QSize(640, 480));

    const double byModel = Psnr(model, reference), byLanczos = Psnr(lanczos, reference), byNearest = Psnr(nearest, reference);
    EXPECT_GT(byModel, byNearest + 0.3) << "model " << byModel << " dB, nearest " << byNearest << " dB";
    EXPECT_GT(byModel, byLanczos) << "model " << byModel << " dB, lanczos " << byLanczos << " dB";
}

// The mean of each colour over the picture.
std::array<double, 3> MeanColour(const QImage& image)
{
    std::array<double, 3> sum{};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
        }
    for (double& v : sum)
        v /= static_cast<double>(image.width()) * image.height();
    return sum;
}

TEST_F(SuperResolution, ADecodedVideoReachesTheModelInItsOwnColours)
{
    // A lossless 4:2:0 video of a picture: libswscale's default way back to RGB makes it about a code
    // value darker (here 1.0, 1.3 and 0.7 on red, green and blue), which the enlarged video would keep.
    const QString picture =
        Tavrin::Test::MakeMedia("colours320.png", {"-f", "lavfi", "-i", "mandelbrot=size=320x240:rate=1", "-frames:v", "1"});
    const QString video = Tavrin::Test::MakeMedia(
        "colours320.mkv", {"-i", picture, "-c:v", "ffv1", "-pix_fmt", "yuv420p", "-frames:v", "1"});
    ASSERT_FALSE(video.isEmpty());
    const auto original = MeanColour(DecodeImageToFrame(ioPath::from(picture)));
    for (int factor : {2, 4}) {
        const QImage enlarged = Processed(video, {SuperResolutionStep{Model(factor)}});
        ASSERT_EQ(enlarged.size(), QSize(320 * factor, 240 * factor));
        const auto mean = MeanColour(enlarged);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(mean[c], original[c], 0.4) << "x" << factor << ", colour " << c;
    }
}

// --- tiles and order ------------------------------------------------------------------------

Details::FramePtr Rgb24(int w, int h, int seed)
{
    Details::FramePtr f = Details::MakeFrame();
    f->format = AV_PIX_FMT_RGB24;
    f->width = w;
    f->height = h;
    EXPECT_GE(av_frame_get_buffer(f.get(), 0), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            f->data[0][y * f->linesize[0] + x] = static_cast<uint8_t>((x * 7 + y * 13 + seed * 31 + (x * y) % 17) & 0xff);
    return f;
}

int MaxDifference(const AVFrame* a, const AVFrame* b)
{
    if (a->width != b->width || a->height != b->height)
        return 256;
    int worst = 0;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width * 3; ++x)
            worst = std::max(worst, std::abs(a->data[0][y * a->linesize[0] + x] - b->data[0][y * b->linesize[0] + x]));
    return worst;
}

// Tiles of even sizes with their overlap give the bytes of one run over the whole frame.
struct TileRow {
    const char* name;
    int factor, width, height, tile;
};

class Tiles : public SuperResolution, public testing::WithParamInterface<TileRow> {};

TEST_P(Tiles, JoinWithoutSeams)
{
    const TileRow row = GetParam();
    const Details::FramePtr in = Rgb24(row.width, row.height, 1);
    SuperResolver whole(Model(row.factor), {1, 4096, 8});
    SuperResolver tiled(Model(row.factor), {1, row.tile, 8});
    Details::FramePtr a = Details::MakeFrame(), b = Details::MakeFrame();
    whole.Enlarge(in.get(), a.get());
    tiled.Enlarge(in.get(), b.get());
    ASSERT_EQ(a->width, row.width * row.factor);
    ASSERT_EQ(a->height, row.height * row.factor);
    EXPECT_EQ(MaxDifference(a.get(), b.get()), 0);

    // Without overlap the tiles' edges are guessed: the check above would see it.
    SuperResolver bare(Model(row.factor), {1, row.tile, 0});
    Details::FramePtr c = Details::MakeFrame();
    bare.Enlarge(in.get(), c.get());
    EXPECT_GT(MaxDifference(a.get(), c.get()), 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Tiles,
                         testing::Values(TileRow{"x2Small", 2, 50, 38, 16}, TileRow{"x2UnevenDefault", 2, 600, 290, 256},
                                         TileRow{"x4Small", 4, 45, 30, 16}),
                         [](const testing::TestParamInfo<TileRow>& row) { return std::string(row.param.name); });

// The model's output planes become the bytes the byte write of the model library gives, for
// every kind of value a network can produce, at every place of a row (the fast runs and the
// rest of a row), with the rows of the frame longer than the picture.
TEST(SuperResolutionPixels, PlanesBecomeTheBytesOfTheByteWrite)
{
    const float specials[] = {std::nanf(""), -INFINITY, -1e30f, -0.5f, -0.001f, -0.0f, 0.0f, 0.001f, 0.0039f, 0.004f,
                              0.25f, 0.5f, 0.99f, 0.999f, 0.9999f, 1.0f, 1.0001f, 1.5f, 3e9f, 1e30f, INFINITY};
    constexpr int w = 37, h = 3;  // 37: two fast runs of 16 and a rest of 5
    std::vector<float> planes(3 * w * h);
    for (size_t i = 0; i < planes.size(); ++i)
        planes[i] = i % 3 == 0 ? specials[(i / 3) % std::size(specials)] : static_cast<float>((i * 37) % 1021) / 1000.0f - 0.01f;
    constexpr int line = 3 * w + 5;
    std::vector<uint8_t> rgb(static_cast<size_t>(line) * h, 0xAB);
    Details::PlanesToRgb(planes.data(), w, h, 0, 0, w, h, rgb.data(), line);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const float v = planes[static_cast<size_t>(c * w * h + y * w + x)];
                EXPECT_EQ(rgb[static_cast<size_t>(y * line + 3 * x + c)], Tavrin::Proc::VideoAlg::FloatToByte(v))
                    << "value " << v << " at " << x << "," << y << " channel " << c;
            }
        for (int x = 3 * w; x < line; ++x)
            EXPECT_EQ(rgb[static_cast<size_t>(y * line + x)], 0xAB) << "written past the row at " << y;
    }
}

// Without a count the step works on as many frames as the process has CPUs (taskset, a
// container's share), not as many as the machine has.
TEST_F(SuperResolution, WorkersFollowTheCpusTheProcessMayUse)
{
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &all))
            cpus.push_back(i);
    for (const size_t count : {size_t(1), size_t(2)}) {
        if (cpus.size() < count)
            continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < count; ++i)
            CPU_SET(cpus[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        SuperResolver resolver(Model(2));
        sched_setaffinity(0, sizeof all, &all);
        EXPECT_EQ(resolver.Workers(), static_cast<int>(count));
    }
}

TEST_F(SuperResolution, FramesWorkedOnAtOnceComeOutInTheirOrder)
{
    SuperResolver resolver(Model(2), {4, 16, 8});
    SuperResolver single(Model(2), {1, 16, 8});
    constexpr int kFrames = 12;
    for (int i = 0; i < kFrames; ++i) {
        // Different sizes make the later frames finish first.
        Details::FramePtr f = Rgb24(i % 2 ? 24 : 64, 24, i);
        f->pts = i;
        resolver.Push(f.get());
    }
    EXPECT_EQ(resolver.InFlight(), kFrames);
    for (int i = 0; i < kFrames; ++i) {
        Details::FramePtr out = Details::MakeFrame();
        ASSERT_TRUE(resolver.Pull(out.get(), true));
        EXPECT_EQ(out->pts, i);
        Details::FramePtr expected = Details::MakeFrame();
        single.Enlarge(Rgb24(i % 2 ? 24 : 64, 24, i).get(), expected.get());
        EXPECT_EQ(MaxDifference(out.get(), expected.get()), 0) << "frame " << i;
    }
    Details::FramePtr none = Details::MakeFrame();
    EXPECT_FALSE(resolver.Pull(none.get(), true));
}

TEST_F(SuperResolution, DamagedModelBytesAreRefusedWithTheirCause)
{
    // A real model cut short, as a damaged file would be.
    const auto whole = Model(2);
    ASSERT_TRUE(whole);
    for (const auto& damaged : {std::make_shared<const std::string>("not a model"),
                                std::make_shared<const std::string>(whole->substr(0, whole->size() / 2))}) {
        try {
            SuperResolver resolver(damaged);
            ADD_FAILURE() << "a damaged model loaded";
        } catch (const EngineException& e) {
            ExpectTheCauseAlone(e.what());
        }
    }
    EXPECT_THROW(SuperResolver(std::make_shared<const std::string>()), EngineException);
}

// --- the range of the source ----------------------------------------------------------------

struct RangeRow {
    const char* name;
    AVPixelFormat format;
    AVColorRange range;
    AVColorSpace matrix;
};

void PrintTo(const RangeRow& row, std::ostream* os) { *os << row.name; }

class ModelPlanes : public testing::TestWithParam<RangeRow> {};

// Every code value of the format, footroom and headroom of limited range included, comes back
// from the model's planes as it went in: nothing is clamped to the nominal range on the way.
TEST_P(ModelPlanes, GiveBackEveryCodeValue)
{
    const RangeRow row = GetParam();
    Details::FramePtr in = Details::MakeFrame(), out = Details::MakeFrame();
    for (AVFrame* f : {in.get(), out.get()}) {
        f->format = row.format;
        f->width = 64;
        f->height = 48;
        f->color_range = row.range;
        f->colorspace = row.matrix;
        ASSERT_GE(av_frame_get_buffer(f, 0), 0);
    }
    const bool wide = row.format != AV_PIX_FMT_YUV444P && row.format != AV_PIX_FMT_YUVJ444P;
    const int max = row.format == AV_PIX_FMT_YUV444P10LE ? 1023 : 255;
    auto value = [&](int p, int x, int y) { return p == 0 ? (x * 48 + y) % (max + 1) : (x * 7 + y * 11 + p * 300) % (max + 1); };
    auto at = [&](AVFrame* f, int p, int x, int y) -> int {
        const uint8_t* r = f->data[p] + y * f->linesize[p];
        return wide ? reinterpret_cast<const uint16_t*>(r)[x] : r[x];
    };
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* r = in->data[p] + y * in->linesize[p];
                if (wide)
                    reinterpret_cast<uint16_t*>(r)[x] = static_cast<uint16_t>(value(p, x, y));
                else
                    r[x] = static_cast<uint8_t>(value(p, x, y));
            }
    const Details::YuvPlanes planes(*in);
    std::vector<float> rgb(3 * 64 * 48);
    planes.ToPlanes(*in, 0, 0, 64, 48, rgb.data());
    planes.FromPlanes(rgb.data(), 64, 48, 0, 0, 64, 48, *out, 0, 0);
    int worst = 0;
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                worst = std::max(worst, std::abs(at(out.get(), p, x, y) - value(p, x, y)));
    EXPECT_EQ(worst, 0);
    EXPECT_LT(*std::min_element(rgb.begin(), rgb.end()), -0.05f) << "values below black reach the model";
    EXPECT_GT(*std::max_element(rgb.begin(), rgb.end()), 1.05f) << "values above white reach the model";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ModelPlanes,
    testing::Values(RangeRow{"Limited601", AV_PIX_FMT_YUV444P, AVCOL_RANGE_MPEG, AVCOL_SPC_SMPTE170M},
                    RangeRow{"Limited709", AV_PIX_FMT_YUV444P, AVCOL_RANGE_MPEG, AVCOL_SPC_BT709},
                    RangeRow{"Unspecified", AV_PIX_FMT_YUV444P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_UNSPECIFIED},
                    RangeRow{"Full", AV_PIX_FMT_YUVJ444P, AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG},
                    RangeRow{"TenBit2020", AV_PIX_FMT_YUV444P10LE, AVCOL_RANGE_MPEG, AVCOL_SPC_BT2020_NCL}),
    [](const testing::TestParamInfo<RangeRow>& p) { return std::string(p.param.name); });


// The luma of the first picture of a file, as decoded (no conversion): the plane's code values.
std::vector<int> DecodedLuma(const QString& path)
{
    QProcess p;
    p.start("ffmpeg", {"-v", "error", "-i", path, "-frames:v", "1", "-vf", "extractplanes=y", "-f", "rawvideo", "-pix_fmt", "gray", "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QByteArray bytes = p.readAllStandardOutput();
    return std::vector<int>(reinterpret_cast<const unsigned char*>(bytes.constData()),
                            reinterpret_cast<const unsigned char*>(bytes.constData()) + bytes.size());
}

// A phone clip, tagged limited range, with its darkest parts below black (luma 8) and its
// brightest above white (luma 245): enlarged by the model they stay there, as a scaler keeps them.
TEST_F(SuperResolution, LimitedRangeVideoKeepsWhatLiesBelowBlackAndAboveWhite)
{
    const QString source = Tavrin::Test::MakeMedia(
        "outofrange.mp4", {"-f", "lavfi", "-i", "color=c=gray:size=64x48:rate=30:duration=0.2", "-vf",
                           "format=yuv420p,geq=lum='if(lt(X,W/3),8,if(lt(X,2*W/3),128,245))':cb=128:cr=128", "-c:v", "libx264",
                           "-qp", "0", "-pix_fmt", "yuv420p", "-color_range", "tv", "-colorspace", "bt709", "-color_primaries",
                           "bt709", "-color_trc", "bt709"});
    ASSERT_FALSE(source.isEmpty());
    const std::vector<int> in = DecodedLuma(source);
    ASSERT_EQ(in.size(), 64u * 48u);
    ASSERT_EQ(*std::min_element(in.begin(), in.end()), 8);

    TranscodeJob job = Tavrin::Test::JobOf(source, Out("up.mkv"), "matroska", "ffv1", "");
    job.video.pixelFormat = "yuv420p";
    job.inputs[0].filters.video = {SuperResolutionStep{Model(2)}};
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job);
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const std::vector<int> out = DecodedLuma(Out("up.mkv"));
    ASSERT_EQ(out.size(), 128u * 96u);
    // Away from the edges between the bands, where any enlargement rings.
    for (const auto& [x0, x1, expected] : {std::array<int, 3>{4, 36, 8}, {48, 80, 128}, {92, 124, 245}}) {
        double sum = 0;
        int n = 0;
        for (int y = 4; y < 92; ++y)
            for (int x = x0; x < x1; ++x, ++n)
                sum += out[static_cast<size_t>(y * 128 + x)];
        EXPECT_NEAR(sum / n, expected, 2.0) << "the band of luma " << expected;
    }
}

}  // namespace
