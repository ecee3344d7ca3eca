// Pictures of any size reach the encoders at a size they take: no side rounds to 0, sizes
// are made even by rounding up, and a frame below what an encoder takes fails with its
// own code.
#include "Engine/JobBuilder.h"
#include "Engine/MediaProbe.h"
#include "Engine/TranscodePipeline.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
}

using namespace Tavrin::Engine;
using Tavrin::Test::JobOf;
using Tavrin::Test::MakeMedia;
using Tavrin::Test::Probe;

namespace {

// Runs whole transcodes of one still JPEG for each source size, resize and encoder, and reads the
// size back from the saved file. A row flows from Picture through a job built by JobOf into
// TranscodePipeline, and the result is probed. Rows with an output width of 0 take the other
// branch, where the job must fail and leave no file behind.
struct SizeRow {
    const char* name;
    int width, height;  // of the source JPEG
    ResizeStep resize;
    const char* encoder;
    int outWidth, outHeight;  // 0: the job fails with SOURCE_FRAME_TOO_SMALL
};

void PrintTo(const SizeRow& row, std::ostream* os) { *os << row.name; }

// The size is part of the file name, so sources of different sizes never share a file. yuvj444p
// keeps chroma at full resolution, so sides of 1 or 3 pixels need no halving here.
QString Picture(int width, int height)
{
    const QString size = QString::number(width) + ":" + QString::number(height);
    return MakeMedia("picture-" + QString::number(width) + "x" + QString::number(height) + ".jpg",
                     {"-f", "lavfi", "-i", "color=c=red:s=16x16,scale=" + size + ",format=yuvj444p", "-frames:v", "1"});
}

class FrameSizes : public testing::TestWithParam<SizeRow> {};

TEST_P(FrameSizes, ReachTheEncoderAtASizeItTakes)
{
    const SizeRow& row = GetParam();
    // Encoders depend on how FFmpeg was built, so a row without its encoder is skipped, not
    // failed.
    if (!avcodec_find_encoder_by_name(row.encoder))
        GTEST_SKIP() << "no " << row.encoder;
    const QString source = Picture(row.width, row.height);
    ASSERT_FALSE(source.isEmpty());
    QTemporaryDir dir;
    auto job = JobOf(source, QDir(dir.path()).filePath("out.mkv"), "matroska", row.encoder, "");
    // A still has no length of its own. These 0.2 s become the 5 frames counted at the end, which
    // is 25 frames a second.
    job.inputs[0].stillDurationUs = 200000;
    // 4:2:0 halves chroma in both directions, which is why odd sides have to be made even before
    // encoding.
    job.video.pixelFormat = "yuv420p";
    if (row.resize.mode != ResizeMode::KeepSource)
        job.inputs[0].filters.video = {row.resize};
    TranscodePipeline pipeline;
    const auto result = pipeline.Run(job, {});
    if (row.outWidth == 0) {
        EXPECT_EQ(result.code, Tavrin::Proc::SOURCE_FRAME_TOO_SMALL) << result.description;
        // A refused job must not leave an empty or partial out.mkv.
        EXPECT_TRUE(QDir(dir.path()).isEmpty());
        return;
    }
    ASSERT_TRUE(result.Succeeded()) << result.description;
    const auto probed = Probe(result.output.toQString());
    ASSERT_NE(probed.First("video"), nullptr);
    EXPECT_EQ(probed.First("video")->width, row.outWidth);
    EXPECT_EQ(probed.First("video")->height, row.outHeight);
    EXPECT_EQ(probed.First("video")->frames, 5);
}

const ResizeStep kNoResize{};
const ResizeStep kUpTo720p{ResizeMode::UpTo, 1280, 720};
const ResizeStep kUpTo480p{ResizeMode::UpTo, 854, 480};  // the 480p presets' box
const ResizeStep kFitInto320{ResizeMode::FitInside, 320, 240};

// UpTo shrinks first and rounds up to even afterwards. 4000x1 into 1280x720 scales by 0.32: the
// height rounds to 0, is held at 1 and becomes 2. 1280x720 into 854x480 gives 853.3, so 853 and
// then 854; 1000x1280 gives 375 and then 376. FitInside pads the strip to the full 320x240. For
// libx265 the evened 162x2 and 4x4 are still too small.
INSTANTIATE_TEST_SUITE_P(
    All, FrameSizes,
    testing::Values(SizeRow{"OneRow", 161, 1, kNoResize, "libx264", 162, 2},
                    SizeRow{"OneColumn", 1, 161, kNoResize, "libx264", 2, 162},
                    SizeRow{"ThreeByThree", 3, 3, kNoResize, "libx264", 4, 4},
                    SizeRow{"OddSides", 161, 121, kNoResize, "libx264", 162, 122},
                    SizeRow{"Normal", 160, 120, kNoResize, "libx264", 160, 120},
                    SizeRow{"OneRowUpTo", 161, 1, kUpTo720p, "libx264", 162, 2},
                    SizeRow{"OneColumnUpTo", 1, 161, kUpTo720p, "libx264", 2, 162},
                    SizeRow{"WideStripShrunkUpTo", 4000, 1, kUpTo720p, "libx264", 1280, 2},
                    SizeRow{"OddSidesUpTo", 161, 121, kUpTo720p, "libx264", 162, 122},
                    SizeRow{"WideShrunkToAnOddWidthUpTo", 1280, 720, kUpTo480p, "libx264", 854, 480},
                    SizeRow{"TallShrunkToAnOddWidthUpTo", 1000, 1280, kUpTo480p, "libx264", 376, 480},
                    SizeRow{"WideStripFitInside", 4000, 1, kFitInto320, "libx264", 320, 240},
                    SizeRow{"OneRowIntoVp8", 161, 1, kUpTo720p, "libvpx", 162, 2},
                    SizeRow{"OneRowTooSmallForHevc", 161, 1, kNoResize, "libx265", 0, 0},
                    SizeRow{"ThreeByThreeTooSmallForHevc", 3, 3, kUpTo720p, "libx265", 0, 0},
                    SizeRow{"NormalHevc", 160, 120, kUpTo720p, "libx265", 160, 120}),
    [](const testing::TestParamInfo<SizeRow>& p) { return p.param.name; });

}  // namespace
