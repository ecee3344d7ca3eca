// The Output view's pictures against the converted file's frames: the preview's reader
// (which, on four CPUs or more, filters the frames of per-frame effects in several copies
// of the graph at once) must show, picture for picture and in order, what the conversion writes.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"
#include "Player/Details/MediaReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

using namespace Tavrin;

namespace {

// 2 s of a moving picture with grain that changes every frame, so a picture out of
// place differs everywhere.
QString GrainClip()
{
    return Tavrin::Test::MakeMedia("reader-grain.mp4", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2,noise=alls=20:allf=t",
                                                "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt", "yuv420p"});
}

std::vector<Player::VideoFramePtr> Pictures(const QString& path, const Engine::FilterChain& filters, int64_t seekUs = -1)
{
    Engine::ViewStream view;
    view.path = ioPath::from(path);
    view.filters = filters;
    Player::Details::MediaReader reader(&view, nullptr, Player::AudioFormat{});
    if (seekUs >= 0)
        reader.Seek(seekUs);
    std::vector<Player::VideoFramePtr> pictures;
    Player::VideoFramePtr picture;
    Player::Details::AudioChunk sound;
    while (reader.Next(picture, sound) != Player::Details::MediaReader::Item::End)
        pictures.push_back(picture);
    return pictures;
}

struct Difference {
    double mean = 0;
    int max = 0;
};

Difference Compare(const Player::VideoFrame& a, const Player::VideoFrame& b)
{
    const AVFrame* p = a.Frame();
    const AVFrame* q = b.Frame();
    Difference d;
    int64_t sum = 0;
    for (int y = 0; y < p->height; ++y)
        for (int x = 0; x < p->width * 4; ++x) {
            if (x % 4 == 3)
                continue;  // alpha
            const int v = std::abs(p->data[0][y * p->linesize[0] + x] - q->data[0][y * q->linesize[0] + x]);
            sum += v;
            d.max = std::max(d.max, v);
        }
    d.mean = static_cast<double>(sum) / (p->width * p->height * 3);
    return d;
}

struct ChainRow {
    const char* name;
    std::vector<Engine::VideoStep> steps;
    // Mean difference allowed, in levels: the vignette's dither runs on from frame to frame,
    // so a copy of the graph that sees every n-th frame dithers differently (a level here
    // and there); a filter on RGB gives the file's 4:2:0 colour where the preview keeps RGB.
    double tolerance;
    bool temporal = false;  // a filter of the chain looks at earlier frames
};

class OutputView : public testing::TestWithParam<ChainRow> {
protected:
    // The clip converted with the row's steps, losslessly, so its frames are the graph's own.
    static QString Converted(const ChainRow& row)
    {
        static QTemporaryDir dir;
        const QString out = QDir(dir.path()).filePath(QString(row.name) + ".mkv");
        if (QFile::exists(out))  // converted for an earlier test
            return out;
        auto job = Tavrin::Test::JobOf(GrainClip(), out, "matroska", "libx264", "");
        job.audio.encoder.clear();
        job.inputs[0].audioStreams.clear();
        job.video.quality = 0;
        job.video.pixelFormat = "yuv420p";
        job.inputs[0].filters.video = row.steps;
        Engine::TranscodePipeline pipeline;
        const auto result = pipeline.Run(job);
        EXPECT_TRUE(result.Succeeded()) << result.description;
        return out;
    }
};

TEST_P(OutputView, ShowsEveryFrameOfTheConvertedFileInOrder)
{
    const ChainRow& row = GetParam();
    Engine::FilterChain filters;
    filters.video = row.steps;
    const auto shown = Pictures(GrainClip(), filters);
    const auto written = Pictures(Converted(row), {});
    const auto source = Pictures(GrainClip(), {});
    ASSERT_EQ(shown.size(), 50u);
    ASSERT_EQ(written.size(), shown.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->PtsUs(), written[i]->PtsUs());
        ASSERT_EQ(shown[i]->Width(), written[i]->Width());
        ASSERT_EQ(shown[i]->Height(), written[i]->Height());
        const Difference d = Compare(*shown[i], *written[i]);
        EXPECT_LT(d.mean, row.tolerance);
        if (i + 1 < shown.size()) {  // the grain changes every frame: the neighbour is far off
            EXPECT_GT(Compare(*shown[i], *written[i + 1]).mean, 4 * d.mean + 2);
        }
    }
    // The edits act: the pictures are not the source's.
    if (shown.front()->Width() == source.front()->Width() && shown.front()->Height() == source.front()->Height()) {
        EXPECT_GT(Compare(*shown[10], *source[10]).mean, 4.0);
    }
}

TEST_P(OutputView, AfterASeekShowsTheConvertedFrameOfThePosition)
{
    const ChainRow& row = GetParam();
    if (row.temporal)
        GTEST_SKIP() << "after a seek such a filter starts afresh, unlike the conversion";
    Engine::FilterChain filters;
    filters.video = row.steps;
    const auto shown = Pictures(GrainClip(), filters, 30 * 40000);
    const auto written = Pictures(Converted(row), {});
    ASSERT_EQ(written.size(), 50u);
    ASSERT_EQ(shown.size(), 20u);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->PtsUs(), written[30 + i]->PtsUs());
        EXPECT_LT(Compare(*shown[i], *written[30 + i]).mean, row.tolerance);
    }
}

// A stream whose picture size changes halfway: 25 frames of 320x240, then 25 of 160x120
// (two MPEG-TS files end to end, as a broadcast recording would have it).
QString SizeChangeClip()
{
    const QString first = Tavrin::Test::MakeMedia("reader-part1.ts", {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                                                                      "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
    const QString second = Tavrin::Test::MakeMedia("reader-part2.ts", {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                                                                       "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p",
                                                                       "-output_ts_offset", "1"});
    const QString joined = QDir(QFileInfo(first).path()).filePath("reader-size-change.ts");
    if (!QFile::exists(joined)) {
        QFile out(joined), a(first), b(second);
        if (out.open(QIODevice::WriteOnly) && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly)) {
            out.write(a.readAll());
            out.write(b.readAll());
        }
    }
    return joined;
}

TEST(OutputViewSizeChange, KeepsThePicturesOfBothSizes)
{
    Engine::FilterChain filters;
    filters.video = {Engine::SharpenStep{0.8}, Engine::VignetteStep{}};
    const auto shown = Pictures(SizeChangeClip(), filters);
    ASSERT_EQ(shown.size(), 50u);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i]->Width(), i < 25 ? 320 : 160);
        if (i > 0) {
            EXPECT_GT(shown[i]->PtsUs(), shown[i - 1]->PtsUs());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chains, OutputView,
    testing::Values(
        // The conversion benchmark's three editor effects: per-frame filters, several graphs.
        ChainRow{"ThreeEffects", {Engine::ColorAdjustStep{40, 0, 1.0, 0}, Engine::SharpenStep{0.8},
                                  Engine::VignetteStep{0.5, 0.5, 0.35, 200 / 255.0}}, 1.0},
        ChainRow{"CropTurnSepiaSharpen", {Engine::CropStep{16, 8, 240, 160}, Engine::TransposeStep{1}, Engine::RetroStep{1},
                                          Engine::SharpenStep{0.5}}, 2.0},
        // A filter that looks at neighbouring frames: one graph sees them all.
        ChainRow{"DenoiseAndVignette", {Engine::DenoiseStep{4, 3, 6, 4.5}, Engine::VignetteStep{0.3, 0.6, 0.4, 1.0}}, 1.0, true}),
    [](const testing::TestParamInfo<ChainRow>& chain) { return std::string(chain.param.name); });

}  // namespace

namespace {

// The grain clip stored on its side, as a phone writes a clip shot upright.
QString SidewaysClip()
{
    return Tavrin::Test::MakeMedia("reader-grain-rot90.mp4", {"-i", GrainClip(), "-c", "copy", "-metadata:s:v:0", "rotate=90"});
}

// Both views show the picture as the source plays, and the Output view's edits (a crop drawn
// on that picture) give what the command line writes for the same crop.
TEST(OutputViewOfASidewaysClip, ShowsTheUprightPictureWithItsEdits)
{
    const QString source = SidewaysClip();
    ASSERT_FALSE(source.isEmpty());
    const auto input = Pictures(source, {});
    ASSERT_FALSE(input.empty());
    EXPECT_EQ(input.front()->Width(), 240);
    EXPECT_EQ(input.front()->Height(), 320);

    Engine::FilterChain filters;
    filters.video = {Engine::CropStep{0, 40, 200, 240}};
    const auto shown = Pictures(source, filters);
    const QString reference = Tavrin::Test::MakeMedia(
        "reader-grain-rot90-crop.mkv", {"-i", source, "-vf", "crop=200:240:0:40", "-c:v", "libx264", "-preset", "ultrafast", "-crf", "0"});
    ASSERT_FALSE(reference.isEmpty());
    const auto written = Pictures(reference, {});
    ASSERT_EQ(shown.size(), written.size());
    for (size_t i = 0; i < shown.size(); i += 10) {
        SCOPED_TRACE(i);
        ASSERT_EQ(shown[i]->Width(), written[i]->Width());
        ASSERT_EQ(shown[i]->Height(), written[i]->Height());
        EXPECT_LT(Compare(*shown[i], *written[i]).mean, 2.0);
    }
}

}  // namespace
