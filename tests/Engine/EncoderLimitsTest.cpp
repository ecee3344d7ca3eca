// The memory limits of the encoder set-up for large frames into libx264.
#include "Engine/Details/Encoders.h"

#include <gtest/gtest.h>

#include <algorithm>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
}

namespace Tavrin::Engine::Details {
namespace {

// Checks how LimitEncoderMemory and VideoDecoderThreads react to frame size, filters, encoder and
// chosen thread counts. The encoder tests build an unopened libx264 context of a given size, let
// LimitEncoderMemory adjust it, then read back the thread count and the private lookahead option.
// Without libx264 the context stays null, so a test has to look at the codec and skip before it
// touches the context. The decoder test opens nothing: it varies the job around one 1920x1080
// source.
struct X264Context {
    explicit X264Context(int width, int height)
    {
        codec = avcodec_find_encoder_by_name("libx264");
        if (codec) {
            enc.reset(avcodec_alloc_context3(codec));
            enc->width = width;
            enc->height = height;
        }
    }
    int64_t Lookahead() const
    {
        int64_t v = 0;
        // The option belongs to libx264's private data, not to the generic context, so it is read
        // by name from there.
        av_opt_get_int(enc->priv_data, "rc-lookahead", 0, &v);
        return v;
    }
    const AVCodec* codec = nullptr;
    CodecContextPtr enc;
};

TEST(EncoderLimits, LargeFramesGetFewerThreadsAndAShortLookahead)
{
    X264Context x(1920, 1080);
    if (!x.codec)
        GTEST_SKIP() << "no libx264";
    LimitEncoderMemory(x.enc.get(), x.codec);
    // Four CPUs give 4 threads, sixteen give 6.
    EXPECT_EQ(x.enc->thread_count, std::min(av_cpu_count(), 6));
    EXPECT_EQ(x.Lookahead(), 8);
}

TEST(EncoderLimits, SmallFramesAndChosenThreadsAreLeftAlone)
{
    X264Context small(1280, 720);
    if (!small.codec)
        GTEST_SKIP() << "no libx264";
    LimitEncoderMemory(small.enc.get(), small.codec);
    // Zero is libx264's own default, applied because the context was allocated for that codec; it
    // leaves the count to the encoder.
    EXPECT_EQ(small.enc->thread_count, 0);
    EXPECT_EQ(small.Lookahead(), -1);

    X264Context chosen(1920, 1080);
    chosen.enc->thread_count = 12;
    LimitEncoderMemory(chosen.enc.get(), chosen.codec);
    EXPECT_EQ(chosen.enc->thread_count, 12);
    // A chosen thread count keeps the lookahead untouched too, even at 1920x1080.
    EXPECT_EQ(chosen.Lookahead(), -1);
}

TEST(EncoderLimits, TheDecoderIsLimitedOnlyWhenLargeFramesReachTheEncoder)
{
    AVCodecParameters source{};
    source.width = 1920;
    source.height = 1080;
    JobInput input;
    VideoEncoding x264;
    x264.encoder = "libx264";
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 2);

    input.filters.video = {CropStep{0, 0, 640, 360}};
    // The size that counts is the one after the filters: 640x360 reaches the encoder, so the large
    // source sets no limit.
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 0);
    input.filters.video = {ResizeStep{ResizeMode::UpTo, 1280, 720}};
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 0);

    // Behind per-pixel effects at full size one decoder thread keeps up; geometry alone keeps two.
    input.filters.video = {ColorAdjustStep{40, 0, 1.0, 0}, SharpenStep{0.8}, VignetteStep{}};
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 1);
    input.filters.video = {FlipStep{true, false}, TransposeStep{1}};
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 2);
    input.filters.video = {CropStep{0, 0, 640, 360}, SharpenStep{0.8}};
    // The sharpening that meant one thread at full size has no effect on the count once the crop
    // has made the frame small.
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 0);

    input.filters.video.clear();
    VideoEncoding vp9;
    vp9.encoder = "libvpx-vp9";
    EXPECT_EQ(VideoDecoderThreads(&source, input, vp9), 0);
    x264.threads = 4;
    EXPECT_EQ(VideoDecoderThreads(&source, input, x264), 0);
}

}  // namespace
}  // namespace Tavrin::Engine::Details
