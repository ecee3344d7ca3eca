// The graph text for each edit, and that the text configures and shapes real frames.
#include "Engine/EngineException.h"
#include "Engine/FilterGraph.h"
#include "Engine/FilterGraphBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

extern "C" {
#include <libavutil/frame.h>
}

using namespace Tavrin::Engine;

namespace {

// Compares the filter text FilterGraphBuilder gives for edits with literal strings, and runs some
// of those texts through FilterGraph. The two parameterised suites share one path: build the text,
// create a graph for a described source, push one frame and then a null, pull the result into the
// same AVFrame and read its size. The fitting suite also measures how much of the output is
// picture. The plain tests between them check text, plans and spans, except the last, which needs
// graph creation to fail.
struct StepRow {
    const char* name;
    VideoStep step;
    const char* text;
    int width, height;  // of a 160x120 frame after the step
};

class VideoSteps : public testing::TestWithParam<StepRow> {};

TEST_P(VideoSteps, GiveTheirFilterAndFrameSize)
{
    const StepRow& row = GetParam();
    // The bare step text has no [in] and [out] labels; BuildVideo adds those below. A step that
    // changes nothing gives an empty string.
    EXPECT_EQ(FilterGraphBuilder::VideoStepText(row.step), row.text);

    VideoSourceFormat in;
    in.width = 160;
    in.height = 120;
    in.pixelFormat = AV_PIX_FMT_YUV420P;
    in.timeBase = {1, 25};
    auto graph = FilterGraph::CreateVideo(FilterGraphBuilder::BuildVideo({}, {row.step}, {"yuv420p"}), in, 1);
    AVFrame* frame = av_frame_alloc();
    frame->width = 160;
    frame->height = 120;
    frame->format = AV_PIX_FMT_YUV420P;
    // Width, height and format must be set before this call, which sizes the planes from them. The
    // pixels stay unwritten because the test reads nothing but the output's size.
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    frame->pts = 0;
    ASSERT_GE(graph->Push(frame), 0);
    // The null marks the end of the input. A filter that waits for a following frame, as yadif
    // does, would otherwise hold back the single picture and the pull would get nothing.
    ASSERT_GE(graph->Push(nullptr), 0);
    ASSERT_GE(graph->Pull(frame), 0);
    EXPECT_EQ(frame->width, row.width);
    EXPECT_EQ(frame->height, row.height);
    av_frame_free(&frame);
}

// CropStep takes x, y, width, height, while the crop filter takes width and height first.
// TransposeStep counts clockwise quarter turns, so 4 gives no filter. FitInside for 160x120 in
// 200x100: the scale is min(1.25, 0.833), the width 133.3 rounds to 133 and then up to an even
// 134, the height is 100, and pad adds 33 columns on each side. UpTo caps its factor at 1: a box
// of 80x80 gives 0.5 and 80x60, and one of 640x480 leaves 160x120 alone.
INSTANTIATE_TEST_SUITE_P(
    Steps, VideoSteps,
    testing::Values(StepRow{"Crop", CropStep{10, 20, 100, 60}, "crop=100:60:10:20:exact=1", 100, 60},
                    StepRow{"NoCropWithoutSize", CropStep{10, 20, 0, 60}, "", 160, 120},
                    StepRow{"Clockwise", TransposeStep{1}, "transpose=clock", 120, 160},
                    StepRow{"HalfTurn", TransposeStep{2}, "hflip,vflip", 160, 120},
                    StepRow{"CounterClockwise", TransposeStep{3}, "transpose=cclock", 120, 160},
                    StepRow{"NoTurn", TransposeStep{4}, "", 160, 120},
                    StepRow{"FlipBoth", FlipStep{true, true}, "hflip,vflip", 160, 120},
                    StepRow{"FlipHorizontal", FlipStep{true, false}, "hflip", 160, 120},
                    StepRow{"Custom", ResizeStep{ResizeMode::Custom, 64, 64}, "scale=64:64,setsar=1", 64, 64},
                    StepRow{"CustomLanczos", ResizeStep{ResizeMode::Custom, 320, 240, true}, "scale=320:240:flags=lanczos,setsar=1", 320, 240},
                    StepRow{"FitInsidePads", ResizeStep{ResizeMode::FitInside, 200, 100},
                            "scale=w='min(200,max(2,2*ceil(round((iw*sar)*min(200/(iw*sar),100/ih))/2)))':"
                            "h='min(100,max(2,2*ceil(round(ih*min(200/(iw*sar),100/ih))/2)))',pad=200:100:(ow-iw)/2:(oh-ih)/2,setsar=1",
                            200, 100},
                    StepRow{"UpToShrinks", ResizeStep{ResizeMode::UpTo, 80, 80},
                            "scale=w='max(1,round(iw*min(1,min(80/iw,80/ih))))':h='max(1,round(ih*min(1,min(80/iw,80/ih))))'", 80, 60},
                    StepRow{"UpToNeverEnlarges", ResizeStep{ResizeMode::UpTo, 640, 480},
                            "scale=w='max(1,round(iw*min(1,min(640/iw,480/ih))))':h='max(1,round(ih*min(1,min(640/iw,480/ih))))'",
                            160, 120},
                    StepRow{"KeepSource", ResizeStep{ResizeMode::KeepSource, 64, 64}, "", 160, 120},
                    StepRow{"Deinterlace", DeinterlaceStep{}, "yadif", 160, 120}),
    [](const testing::TestParamInfo<StepRow>& p) { return p.param.name; });

TEST(FilterGraphBuilder, KeepsStepOrderAndEndsWithTheConsumersFormat)
{
    VideoGraphOutput out;
    out.pixelFormat = "yuv420p";
    out.evenSize = true;
    // The crop leaves 99x99, so the even-size scale has work to do: ceil(99/2)*2 = 100. It stands
    // after the edits, since any of them may leave an odd side, and before the pixel format.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({}, {CropStep{0, 0, 99, 99}, TransposeStep{1}}, out),
              "[in]crop=99:99:0:0:exact=1,transpose=clock,scale=ceil(iw/2)*2:ceil(ih/2)*2,format=pix_fmts=yuv420p[out]");
    // A graph needs a filter between its labels, so an empty edit list becomes the pass-through
    // null, or anull for sound.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({}, {}), "[in]null[out]");
    EXPECT_EQ(FilterGraphBuilder::BuildAudio({}, {}), "[in]anull[out]");
}

TEST(FilterGraphBuilder, APlanIsCutAtTheSuperResolutionStepsWhichTakeRgb24)
{
    VideoGraphOutput out;
    out.pixelFormat = "yuv420p";
    const auto model = std::make_shared<const std::string>("bytes");
    // The model step appears in neither text: it is the boundary between them. The flip and the
    // time cut go into the first text, the transpose into the second, and the consumer's pixel
    // format ends the last one.
    const VideoPlan plan = FilterGraphBuilder::BuildVideoPlan({{1000000, kOpenEnd}}, {FlipStep{true, false}, SuperResolutionStep{model}, TransposeStep{1}}, out);
    ASSERT_EQ(plan.texts.size(), 2u);
    ASSERT_EQ(plan.models.size(), 1u);
    // Compares shared pointers, so the plan must hold the very same model object, not an equal
    // copy of its bytes.
    EXPECT_EQ(plan.models[0], model);
    EXPECT_TRUE(plan.cut);
    EXPECT_EQ(plan.texts[0], "[in]trim=start=1.000000,setpts=PTS-STARTPTS[edited];[edited]hflip,scale=flags=bicubic+accurate_rnd+full_chroma_int,format=pix_fmts=yuv444p|yuvj444p|yuv444p10le|yuv444p12le|yuv444p16le|rgb24[out]");
    EXPECT_EQ(plan.texts[1], "[in]transpose=clock,format=pix_fmts=yuv420p[out]");
    // Without a model there is nothing to cut at, and the one graph leaves the step out.
    EXPECT_EQ(FilterGraphBuilder::BuildVideoPlan({}, {SuperResolutionStep{}}, out).texts,
              std::vector<std::string>{"[in]format=pix_fmts=yuv420p[out]"});
    // BuildVideo returns a single text and has nowhere to split, so it leaves the step out even
    // when a model is given.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({}, {SuperResolutionStep{model}}), "[in]null[out]");
}

TEST(FilterGraphBuilder, CutsTrimEachSpanAndConcatenate)
{
    // Spans are in microseconds and printed as seconds with six decimals. A single span needs no
    // split or concat, and setpts makes the kept part start at 0.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({{1000000, 2500000}}, {}), "[in]trim=start=1.000000:end=2.500000,setpts=PTS-STARTPTS[out]");
    // A labelled output can be read once, so two spans need asplit to give each trim its own copy.
    // Each piece is re-timed to start at 0 before concat joins them, and kOpenEnd leaves out the
    // end argument. The volume step works on the joined sound.
    EXPECT_EQ(FilterGraphBuilder::BuildAudio({{0, 500000}, {1000000, kOpenEnd}}, {VolumeStep{2.0, false}}),
              "[in]asplit=2[cut0][cut1];[cut0]atrim=start=0.000000:end=0.500000,asetpts=PTS-STARTPTS[kept0];"
              "[cut1]atrim=start=1.000000,asetpts=PTS-STARTPTS[kept1];[kept0][kept1]concat=n=2:v=0:a=1[edited];"
              "[edited]volume=2.0000[out]");
    // The whole source is no cut at all.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({{0, kOpenEnd}}, {}), "[in]null[out]");
}

TEST(FilterGraphBuilder, BurntInSubtitlesComeBeforeTheCutWithTheStepsAheadOfThem)
{
    SubtitleStep sub;
    // The colon and the quote both have a meaning in filter syntax. The expected text calls
    // QuoteArgument itself, so this test checks where the quoted name goes, not how it is escaped.
    sub.file = "/media/a:b's.srt";
    sub.fontSize = 30;
    sub.align = 5;
    // Source times: the lines are drawn before the cut re-times the frames.
    EXPECT_EQ(FilterGraphBuilder::BuildVideo({{1000000, kOpenEnd}}, {FlipStep{true, false}, sub, TransposeStep{1}}),
              "[in]hflip,subtitles=filename=" + FilterGraphBuilder::QuoteArgument("file:" + sub.file) + ":force_style="
                  + FilterGraphBuilder::QuoteArgument("FontSize=30,Alignment=2")
                  + "[timed];[timed]trim=start=1.000000,setpts=PTS-STARTPTS[edited];[edited]transpose=clock[out]");
    // Stabilisation depends on the frames the cut leaves: then the order stays.
    const std::string stabilised = FilterGraphBuilder::BuildVideo({{1000000, kOpenEnd}}, {StabilizeStep{"m.trf"}, sub});
    // rfind with position 0 matches at the start or not at all, so this checks that the trim is
    // the first filter.
    EXPECT_EQ(stabilised.rfind("[in]trim=start=1.000000", 0), 0u) << stabilised;
    // A delay moves the frames' times around the filter the other way.
    SubtitleStep later;
    later.file = "x.srt";
    // With a delay of 1.5 s, a frame at 10 s reaches the subtitles filter as 8.5 s and gets the
    // line the file has for that time. The second setpts puts the frame back at 10 s.
    later.timeShiftUs = 1500000;
    // A name given relative is opened in full, as a local file.
    const std::string local = "file:" + (std::filesystem::current_path() / "x.srt").string();
    EXPECT_EQ(FilterGraphBuilder::VideoStepText(later), "setpts=PTS-(1.500000)/TB,subtitles=filename="
                                                            + FilterGraphBuilder::QuoteArgument(local) + ",setpts=PTS+(1.500000)/TB");
    EXPECT_EQ(FilterGraphBuilder::VideoStepText(SubtitleStep{}), "");
}

TEST(FilterGraphBuilder, NormalizesSpans)
{
    // {-4, 1} is clamped to {0, 1}, {3, 5} and {4, 8} overlap and merge into {3, 8}, and the empty
    // {9, 9} is dropped. The result is ordered by start, whatever the input order.
    const auto spans = FilterGraphBuilder::NormalizeSpans({{3, 5}, {-4, 1}, {4, 8}, {9, 9}});
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].startUs, 0);
    EXPECT_EQ(spans[0].endUs, 1);
    EXPECT_EQ(spans[1].startUs, 3);
    EXPECT_EQ(spans[1].endUs, 8);
}

TEST(FilterGraphBuilder, AudioVolume)
{
    EXPECT_EQ(FilterGraphBuilder::AudioStepText(VolumeStep{0.5, false}), "volume=0.5000");
    EXPECT_EQ(FilterGraphBuilder::AudioStepText(VolumeStep{1.0, false}), "");
    // With the flag set, loudnorm replaces the gain: the 0.5 leaves no trace in the text.
    EXPECT_EQ(FilterGraphBuilder::AudioStepText(VolumeStep{0.5, true}), "loudnorm");
}

TEST(FilterGraph, RefusesACropOutsideTheFrame)
{
    VideoSourceFormat in;
    in.width = 160;
    in.height = 120;
    in.pixelFormat = AV_PIX_FMT_YUV420P;
    try {
        // The builder does not know the source size and writes the crop as asked. The 200 columns
        // meet the 160 of the frame when the graph is created, before any frame is pushed.
        FilterGraph::CreateVideo(FilterGraphBuilder::BuildVideo({}, {CropStep{0, 0, 200, 100}}), in, 1);
        ADD_FAILURE() << "no exception";
    } catch (const EngineException& e) {
        EXPECT_EQ(CodeOf(e), Tavrin::Proc::INVALID_FRAME_PARAMETERS);
    }
}

struct FitRow {
    const char* name;
    AVRational sourceAspect;  // of a 720x576 frame
    ResizeStep fit;
    int pictureWidth;  // of the fitted picture inside the box, the rest padded
};

// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes.
void PrintTo(const FitRow& row, std::ostream* os) { *os << row.name; }

class FitInside : public testing::TestWithParam<FitRow> {};

// A picture is fitted by the shape it is shown in: a 16:9 DVD frame fills a 16:9 box, and a
// DVD box of its own pixel shape takes it as it is.
TEST_P(FitInside, FitsThePictureAsItIsShown)
{
    const FitRow& row = GetParam();
    VideoSourceFormat in;
    in.width = 720;
    in.height = 576;
    in.pixelFormat = AV_PIX_FMT_YUV420P;
    in.timeBase = {1, 25};
    in.sampleAspect = row.sourceAspect;
    auto graph = FilterGraph::CreateVideo(FilterGraphBuilder::BuildVideo({}, {row.fit}, {"yuv420p"}), in, 1);
    AVFrame* frame = av_frame_alloc();
    frame->width = 720;
    frame->height = 576;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->sample_aspect_ratio = row.sourceAspect;
    ASSERT_GE(av_frame_get_buffer(frame, 0), 0);
    // In 4:2:0 the two chroma planes are 360x288. Rows are stepped by linesize, which may be
    // larger than the visible width.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < (p ? 288 : 576); ++y)
            std::fill_n(frame->data[p] + y * frame->linesize[p], p ? 360 : 720, p ? 128 : 235);  // white
    frame->pts = 0;
    ASSERT_GE(graph->Push(frame), 0);
    ASSERT_GE(graph->Push(nullptr), 0);
    ASSERT_GE(graph->Pull(frame), 0);
    EXPECT_EQ(frame->width, row.fit.width);
    EXPECT_EQ(frame->height, row.fit.height);
    // An aspectNum of 0 stands for square pixels. av_cmp_q compares values, so equal ratios in
    // different terms match, while an unset 0:1 does not.
    const AVRational box = row.fit.aspectNum ? AVRational{row.fit.aspectNum, row.fit.aspectDen} : AVRational{1, 1};
    EXPECT_EQ(av_cmp_q(frame->sample_aspect_ratio, box), 0) << frame->sample_aspect_ratio.num << ":" << frame->sample_aspect_ratio.den;
    int white = 0;  // columns of picture along the middle row
    // Luma 128 lies between the white picture at 235 and the dark padding.
    for (int x = 0; x < frame->width; ++x)
        white += frame->data[0][frame->height / 2 * frame->linesize[0] + x] > 128;
    // Rounding to an even width and blending at the picture's edge can shift the count slightly.
    EXPECT_NEAR(white, row.pictureWidth, 2);
    av_frame_free(&frame);
}

// The shown width is 720 times the sample aspect. 64:45 gives 1024x576, which grows by 1.25 to
// 1280x720; 16:15 gives 768x576 and so 960 columns. In the last row the box is shown 1024 wide and
// the picture 720, which takes 720*45/64 = 506 of the box's own columns.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FitInside,
    testing::Values(FitRow{"WideDvdFillsAWideBox", {64, 45}, ResizeStep{ResizeMode::FitInside, 1280, 720}, 1280},
                    FitRow{"StandardDvdIsPillarboxed", {16, 15}, ResizeStep{ResizeMode::FitInside, 1280, 720}, 960},
                    FitRow{"WideDvdKeepsItsShapeInADvdBox", {64, 45}, ResizeStep{ResizeMode::FitInside, 720, 576, false, 64, 45}, 720},
                    FitRow{"SquarePixelsIntoAWideDvdBox", {1, 1}, ResizeStep{ResizeMode::FitInside, 720, 576, false, 64, 45}, 506}),
    [](const testing::TestParamInfo<FitRow>& p) { return p.param.name; });

}  // namespace
