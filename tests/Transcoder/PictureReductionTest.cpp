/*
 * Checks that ReducePicture shrinks a frame by averaging its pixels, and returns null for frames
 * it does not handle. The flat tests fill a source with a repeating byte pattern, which must come
 * out unchanged in each visible byte of the result. A checkerboard then shows that fine detail
 * becomes its mean, and 16-bit pictures are compared with an 8-bit run over the same values. Rows
 * are stepped by linesize throughout, because FFmpeg may pad them beyond the visible width.
 */
#include "Transcoder/Details/PictureReduction.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Tavrin::Details::ReducePicture;
using Tavrin::Engine::Details::FramePtr;

// Format, width and height must be set before av_frame_get_buffer, which sizes the planes from
// them. Its 0 lets FFmpeg choose the alignment, hence the padding. The samples are left
// uninitialised, and a failed allocation gives null, which callers assert against.
FramePtr MakePicture(AVPixelFormat format, int width, int height)
{
    FramePtr f(av_frame_alloc());
    f->format = format;
    f->width = width;
    f->height = height;
    if (av_frame_get_buffer(f.get(), 0) < 0)
        return nullptr;
    return f;
}

// In YUV formats planes 1 and 2 hold chroma and may have fewer rows, rounded up: 1079 rows of
// 4:2:0 have 540 chroma rows. Planar RGB keeps full-size colour in those planes, so the RGB flag
// rules it out. Alpha in plane 3 has full height.
int PlaneRows(const AVFrame& f, int plane)
{
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(f.format));
    const bool chroma = (plane == 1 || plane == 2) && !(d->flags & AV_PIX_FMT_FLAG_RGB);
    return chroma ? AV_CEIL_RSHIFT(f.height, d->log2_chroma_h) : f.height;
}

// Bytes of every plane's visible part, row by row.
template <typename F>
void ForEachPlaneByte(const AVFrame& f, F visit)
{
    for (int p = 0; p < 4 && f.data[p]; ++p) {
        // This is the width of the visible bytes, not the frame's own linesize, whose padding has
        // no defined content in a result.
        const int bytes = av_image_get_linesize(static_cast<AVPixelFormat>(f.format), f.width, p);
        for (int y = 0; y < PlaneRows(f, p); ++y)
            for (int x = 0; x < bytes; ++x)
                visit(p, x, f.data[p][static_cast<std::ptrdiff_t>(y) * f.linesize[p] + x]);
    }
}

// --- every sample format we average keeps a flat picture exactly ---------------------

struct Flat {
    // Used as the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    AVPixelFormat format;
    int width, height;     // of the source
    int toWidth, toHeight;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages in
// place of a dump of the struct's bytes.
void PrintTo(const Flat& f, std::ostream* os)
{
    *os << f.name;
}

class ReduceFlatPicture : public testing::TestWithParam<Flat> {};

// Each byte of a pixel gets its own value (so a plane or channel read from the wrong place
// shows), and 16-bit samples differ in their two bytes (so a byte order mix-up shows).
std::uint8_t PatternByte(int plane, int byteInRow, int pixelBytes)
{
    // An RGB24 row repeats 40, 53, 66, and the chroma plane of NV12 repeats 90, 103.
    return static_cast<std::uint8_t>(40 + 50 * plane + 13 * (byteInRow % pixelBytes));
}

TEST_P(ReduceFlatPicture, KeepsEverySampleAndTheFormat)
{
    const Flat& row = GetParam();
    FramePtr src = MakePicture(row.format, row.width, row.height);
    ASSERT_TRUE(src);
    const AVPixFmtDescriptor* d = av_pix_fmt_desc_get(row.format);
    // Bytes from one pixel to the next in each plane: 3 for RGB24, 2 for NV12's chroma. Components
    // that share a plane have the same step, so overwriting is harmless. Unused planes stay 0,
    // which must not reach the modulo in PatternByte; the loops stop at the first plane without
    // data.
    std::array<int, 4> pixelBytes{};
    for (int c = 0; c < d->nb_components; ++c)
        pixelBytes[static_cast<std::size_t>(d->comp[c].plane)] = d->comp[c].step;
    // The fill covers the whole linesize, padding included, while the check reads only visible
    // bytes.
    for (int p = 0; p < 4 && src->data[p]; ++p)
        for (int y = 0; y < PlaneRows(*src, p); ++y)
            for (int x = 0; x < src->linesize[p]; ++x)
                src->data[p][static_cast<std::ptrdiff_t>(y) * src->linesize[p] + x]
                    = PatternByte(p, x, pixelBytes[static_cast<std::size_t>(p)]);

    const FramePtr out = ReducePicture(*src, row.toWidth, row.toHeight);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->format, row.format);
    // A side is never enlarged: 1000x100 asked down to 256x400 becomes 256x100.
    EXPECT_EQ(out->width, std::min(row.width, row.toWidth));
    EXPECT_EQ(out->height, std::min(row.height, row.toHeight));
    // Only the first four wrong bytes are reported one by one; the rest are just counted, so a
    // broken format does not flood the log.
    int wrong = 0;
    ForEachPlaneByte(*out, [&](int p, int x, std::uint8_t v) {
        if (v != PatternByte(p, x, pixelBytes[static_cast<std::size_t>(p)]) && ++wrong < 5)
            ADD_FAILURE() << "plane " << p << " byte " << x << " is " << int(v);
    });
    EXPECT_EQ(wrong, 0);
}

// Sizes that do not divide evenly are there on purpose. In Yuv420OddSides the chroma goes from
// 960x540 to 128x72, both rounded up from odd picture sides.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReduceFlatPicture,
    testing::Values(Flat{"Rgb24", AV_PIX_FMT_RGB24, 1920, 1080, 256, 144}, Flat{"Bgr24", AV_PIX_FMT_BGR24, 640, 480, 256, 192},
                    Flat{"Rgba", AV_PIX_FMT_RGBA, 1001, 777, 256, 199}, Flat{"Gray", AV_PIX_FMT_GRAY8, 300, 200, 256, 171},
                    Flat{"GrayWithAlpha", AV_PIX_FMT_YA8, 512, 512, 256, 256}, Flat{"Gray16Be", AV_PIX_FMT_GRAY16BE, 640, 360, 256, 144},
                    Flat{"Gray16Le", AV_PIX_FMT_GRAY16LE, 640, 360, 256, 144}, Flat{"Rgb48Be", AV_PIX_FMT_RGB48BE, 1280, 720, 256, 144},
                    Flat{"Rgba64Be", AV_PIX_FMT_RGBA64BE, 1280, 720, 256, 144},
                    Flat{"YaSixteenBe", AV_PIX_FMT_YA16BE, 999, 333, 256, 85},
                    Flat{"Yuv420OddSides", AV_PIX_FMT_YUV420P, 1919, 1079, 255, 143},
                    Flat{"Yuvj420", AV_PIX_FMT_YUVJ420P, 4000, 3000, 256, 192}, Flat{"Yuv444", AV_PIX_FMT_YUV444P, 640, 480, 256, 192},
                    Flat{"Nv12", AV_PIX_FMT_NV12, 1280, 720, 256, 144}, Flat{"Yuva420", AV_PIX_FMT_YUVA420P, 640, 480, 256, 192},
                    Flat{"Yuv420TenBit", AV_PIX_FMT_YUV420P10LE, 1920, 1080, 256, 144},
                    Flat{"PlanarRgb", AV_PIX_FMT_GBRP, 640, 480, 256, 192},
                    Flat{"OnlyTheWidthReduced", AV_PIX_FMT_RGB24, 1000, 100, 256, 400},
                    Flat{"OnlyTheHeightReduced", AV_PIX_FMT_YUV420P, 7, 999, 40, 256},
                    Flat{"ToOnePixel", AV_PIX_FMT_RGBA, 33, 17, 1, 1}),
    [](const testing::TestParamInfo<Flat>& row) { return std::string(row.param.name); });

// --- what it leaves to libswscale -------------------------------------------------------

TEST(ReducePicture, LeavesFormatsItCannotAverageAndPicturesNoSmaller)
{
    // Averaging bytes or whole samples would give nonsense for several of these: PAL8 stores
    // palette indexes, MONOBLACK packs eight pixels in a byte, and RGB565LE and BGR8 let channels
    // share one.
    for (AVPixelFormat format : {AV_PIX_FMT_PAL8, AV_PIX_FMT_MONOBLACK, AV_PIX_FMT_RGB565LE, AV_PIX_FMT_YUYV422, AV_PIX_FMT_GRAYF32LE,
                                 AV_PIX_FMT_BGR8, AV_PIX_FMT_P010LE}) {
        FramePtr src = MakePicture(format, 640, 480);
        ASSERT_TRUE(src) << av_get_pix_fmt_name(format);
        EXPECT_FALSE(ReducePicture(*src, 256, 192)) << av_get_pix_fmt_name(format);
    }
    FramePtr small = MakePicture(AV_PIX_FMT_RGB24, 200, 100);
    ASSERT_TRUE(small);
    // At least one side has to shrink; an equal or a larger target gives null.
    EXPECT_FALSE(ReducePicture(*small, 200, 100));
    EXPECT_FALSE(ReducePicture(*small, 256, 128));
}

// --- fine detail turns into its mean ------------------------------------------------------

TEST(ReducePicture, OnePixelCheckerboardBecomesEvenGrey)
{
    FramePtr src = MakePicture(AV_PIX_FMT_GRAY8, 1920, 1080);
    ASSERT_TRUE(src);
    for (int y = 0; y < src->height; ++y)
        for (int x = 0; x < src->width; ++x)
            src->data[0][y * src->linesize[0] + x] = ((x + y) & 1) ? 255 : 0;
    const FramePtr out = ReducePicture(*src, 256, 144);
    ASSERT_TRUE(out);
    // Each output pixel covers 7.5 x 7.5 source pixels, so edge pixels must count in part. Then
    // the result stays within about 0.6 of the mean 127.5. Whole 7 x 7 boxes would hold 25 pixels
    // of one colour and 24 of the other, giving about 125 or 130, outside the limits below.
    int lowest = 255, highest = 0;
    for (int y = 0; y < out->height; ++y)
        for (int x = 0; x < out->width; ++x) {
            lowest = std::min<int>(lowest, out->data[0][y * out->linesize[0] + x]);
            highest = std::max<int>(highest, out->data[0][y * out->linesize[0] + x]);
        }
    EXPECT_GE(lowest, 126);
    EXPECT_LE(highest, 129);
}

}  // namespace

// --- 16-bit samples average as numbers in either byte order -----------------------------

TEST(ReducePicture, SixteenBitSamplesAverageLikeTheirEightBitPicture)
{
    const int w = 640, h = 360;
    // A gradient that wraps at 256, with bits flipped in every other 5x3 block, so that neighbours
    // differ widely: value(5, 0) is 35 ^ 85 = 118.
    auto value = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 3) % 256 ^ ((x / 5 + y / 3) & 1 ? 0x55 : 0)); };
    FramePtr eight = MakePicture(AV_PIX_FMT_GRAY8, w, h);
    ASSERT_TRUE(eight);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            eight->data[0][y * eight->linesize[0] + x] = value(x, y);
    // The reference comes from the same function, so this test shows that both depths agree, not
    // that the mean itself is right.
    const FramePtr expected = ReducePicture(*eight, 256, 144);
    ASSERT_TRUE(expected);
    for (AVPixelFormat format : {AV_PIX_FMT_GRAY16BE, AV_PIX_FMT_GRAY16LE}) {
        const bool bigEndian = format == AV_PIX_FMT_GRAY16BE;
        FramePtr sixteen = MakePicture(format, w, h);
        ASSERT_TRUE(sixteen);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* px = sixteen->data[0] + y * sixteen->linesize[0] + 2 * x;
                px[0] = px[1] = value(x, y);  // v * 257: the same in both byte orders
                px[bigEndian ? 1 : 0] = 0x80;  // plus half a level of the 8-bit picture
            }
        const FramePtr out = ReducePicture(*sixteen, 256, 144);
        ASSERT_TRUE(out);
        int off = 0;
        for (int y = 0; y < out->height; ++y)
            for (int x = 0; x < out->width; ++x) {
                const std::uint8_t* px = out->data[0] + y * out->linesize[0] + 2 * x;
                // The half level added above makes this high byte a rounded mean rather than a
                // truncated one: a mean of 100.6 is 25753.6 + 128 = 25881.6 in 16 bits, whose high
                // byte is 101.
                const int high = bigEndian ? px[0] : px[1];
                // One level of difference is allowed, since the two depths may round differently.
                if (std::abs(high - expected->data[0][y * expected->linesize[0] + x]) > 1)
                    ++off;
            }
        EXPECT_EQ(off, 0) << av_get_pix_fmt_name(format);
    }
}
