// The GPU-family converters and the any-to-RGB conversion on colour bars and smooth pictures,
// checked against the published Y'CbCr values of 100% bars, libswscale's conversions and
// scaling, and the BT.2087 primaries matrix.
#include "Proc/DataVideoFF.h"
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"
#include "Proc/PixelFormats/ConvertToARGB.h"
#include "Proc/PixelFormats/DataVideoOGL.h"
#include "Proc/PixelFormats/MetalContext.h"
#include "Proc/PixelFormats/OglInterop.h"
#include "Proc/PixelFormats/YUV2RGBConverter.h"
#include "Proc/PixelFormats/YpCbCrKernels.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace Tavrin::Proc {
namespace {

using CV::FourCC;

// 100% bars: white, yellow, cyan, green, magenta, red, blue, black.
const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                             {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
// Eight bars of 16 pixels make a 128 by 16 picture. Tests sample a bar at its centre, x = 16 * i +
// 8, so chroma subsampling and scaling filters have room at the edges without mixing a neighbour
// into the sample. At half width a bar is 8 pixels and its centre is at 4.
constexpr uint32_t kBarWidth = 16, kWidth = 8 * kBarWidth, kHeight = 16;

// Draws the bars as opaque BGRA, so the red, green and blue of kBars go in back to front.
CV::PixelBuffer Bars()
{
    CV::PixelBuffer b(kWidth, kHeight, FourCC("BGRA"));
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = b.GetBaseAddress(0) + y * b.GetBytesPerRow(0) + 4 * x;
            const uint8_t* c = kBars[x / kBarWidth];
            p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 255;
        }
    // The tags name the primaries and transfer that ColorSpace{1, 1, n} asks for, so such a
    // request leaves the RGB values alone and differs in the matrix at most.
    b.SetAttachment(CV::kColorPrimariesKey, "ITU_R_709_2");
    b.SetAttachment(CV::kTransferFunctionKey, "ITU_R_709_2");
    b.SetAttachment(CV::kYCbCrMatrixKey, CV::kYCbCrMatrix_ITU_R_709_2);
    return b;
}

// Reads one 8-bit sample. x and y count in the plane's own samples, so callers halve them for
// 4:2:0 chroma, and rows are stepped by the line size because it may exceed the visible width.
uint8_t At(const IDataVideo::SP& f, int plane, uint32_t x, uint32_t y)
{
    return f->GetPlanes()[plane][y * f->GetLineSizes()[plane] + x];
}

// libswscale between formats whose planes the caller gives.
void Sws(AVPixelFormat from, const uint8_t* const* src, const int* srcLines, int sw, int sh, AVPixelFormat to,
         uint8_t* const* dst, const int* dstLines, int dw, int dh, int colorspace, bool fullRange,
         int flags = SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP,
         const double* param = nullptr)
{
    // param reaches the scaler's shape parameters. Null leaves libswscale's defaults, which is
    // enough when source and destination have the same size.
    SwsContext* sws = sws_getContext(sw, sh, from, dw, dh, to, flags, nullptr, nullptr, param);
    // A fatal assertion compiles only in a function returning void, so the result goes out through
    // dst.
    ASSERT_NE(sws, nullptr);
    const int* table = sws_getCoefficients(colorspace);
    // RGB is full range; the Y'CbCr side takes fullRange.
    const bool rgbIn = from == AV_PIX_FMT_RGB24 || from == AV_PIX_FMT_BGRA;
    // The first table and range describe the source, the second pair the destination. RGB in gives
    // (1, fullRange) and Y'CbCr in gives (fullRange, 1). Grey to grey counts as not RGB, so it
    // needs fullRange true to have the same range on both sides. Brightness 0 with contrast and
    // saturation 1 << 16, which is 1.0 in 16.16 fixed point, changes nothing else.
    sws_setColorspaceDetails(sws, table, rgbIn ? 1 : fullRange, table, rgbIn ? fullRange : 1, 0, 1 << 16, 1 << 16);
    sws_scale(sws, src, srcLines, 0, sh, dst, dstLines);
    sws_freeContext(sws);
}

// Availability is set through the class, not through an object a test owns, so the setting
// outlasts the test. TearDown switches it off again so that tests expecting the state without
// Metal don't depend on run order.
class Metal_ : public ::testing::Test {
protected:
    void SetUp() override { Metal::MetalContext::SetAvailable(true); }
    void TearDown() override { Metal::MetalContext::SetAvailable(false); }
};

// One matrix under two numberings: codePoint goes to ColorSpace and is expected back in the
// AVFrame, swsColorspace selects libswscale's table. bars holds Y', Cb, Cr in the order of kBars
// and is read only when published is true.
struct MatrixCase {
    int codePoint;
    int swsColorspace;
    const char* name;
    bool published;  // the 601 and 709 bars have well-known code values
    uint8_t bars[8][3];
};

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would add a second Test base.
class ColourBarsThroughMatrix : public Metal_, public ::testing::WithParamInterface<MatrixCase> {};

// Sends the same bars through the converter and through libswscale, both to video-range 4:2:0, and
// compares the bar centres. libswscale covers all the matrices, while the written-out values guard
// against both sides being wrong in the same way.
TEST_P(ColourBarsThroughMatrix, GiveTheStandardsCodeValues)
{
    const MatrixCase& m = GetParam();
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    ASSERT_TRUE(c);
    // Same primaries and transfer: the request changes the matrix alone.
    c->SetupColorConversion(ColorSpace{1, 1, m.codePoint});
    const CV::PixelBuffer bars = Bars();
    IDataVideo::SP f = c->MakeFrameFF(bars, Conf::FrameInfo{kWidth, kHeight, 1, 1});
    ASSERT_TRUE(f);
    ASSERT_EQ(f->GetFormat(), 0);
    // The frame has to carry the matrix it was encoded with, otherwise a decoder would pick
    // another one and shift the colours.
    EXPECT_EQ(static_cast<DataVideoFF*>(f.get())->GetAVFrame()->colorspace, m.codePoint);

    // A chroma plane is 64 by 8 = 512 samples, a quarter of the 2048 luma samples.
    std::vector<uint8_t> y(kWidth * kHeight), u(kWidth * kHeight / 4), v(kWidth * kHeight / 4);
    uint8_t* dst[4] = {y.data(), u.data(), v.data(), nullptr};
    const int dstLines[4] = {int(kWidth), int(kWidth / 2), int(kWidth / 2), 0};
    // BGRA is packed, so one plane is given and the remaining entries are null.
    const uint8_t* src[4] = {bars.GetBaseAddress(0)};
    const int srcLines[4] = {int(bars.GetBytesPerRow(0))};
    Sws(AV_PIX_FMT_BGRA, src, srcLines, kWidth, kHeight, AV_PIX_FMT_YUV420P, dst, dstLines, kWidth, kHeight,
        m.swsColorspace, false);
    for (uint32_t i = 0; i < 8; ++i) {
        // For bar 2, x = 2 * 16 + 8 = 40 and row = 8, which puts the chroma sample at column 20 of
        // row 4.
        const uint32_t x = i * kBarWidth + kBarWidth / 2, row = kHeight / 2;
        const int got[3] = {At(f, 0, x, row), At(f, 1, x / 2, row / 2), At(f, 2, x / 2, row / 2)};
        // The chroma offset is evaluated left to right: 8 / 2 * 128 / 2 = 256, the start of row 4
        // in lines of 64 bytes. This holds because kWidth is even.
        const int sws[3] = {y[row * kWidth + x], u[row / 2 * kWidth / 2 + x / 2], v[row / 2 * kWidth / 2 + x / 2]};
        for (int k = 0; k < 3; ++k) {
            // One code value of slack allows for different rounding in the two implementations.
            EXPECT_LE(std::abs(got[k] - sws[k]), 1) << m.name << " bar " << i << " component " << k;
            // Without this guard the cases with empty bars would be compared against zeros and
            // fail.
            if (m.published) {
                EXPECT_LE(std::abs(got[k] - m.bars[i][k]), 1) << m.name << " bar " << i << " component " << k;
            }
        }
    }
}

// The values follow from the luma weights. BT.709 red has Y' = 16 + 219 * 0.2126 = 62.6, so 63,
// and Cb = 128 - 224 * 0.2126 / 1.8556 = 102.3, so 102. BT.601 weighs red by 0.299, which gives 16
// + 219 * 0.299 = 81.5 and 81 in the table, within the tolerance of 1.
INSTANTIATE_TEST_SUITE_P(
    Matrices, ColourBarsThroughMatrix,
    ::testing::Values(MatrixCase{6, SWS_CS_ITU601, "BT.601", true,
                                 {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                                  {106, 202, 222}, {81, 90, 240}, {41, 240, 110}, {16, 128, 128}}},
                      MatrixCase{1, SWS_CS_ITU709, "BT.709", true,
                                 {{235, 128, 128}, {219, 16, 138}, {188, 154, 16}, {173, 42, 26},
                                  {78, 214, 230}, {63, 102, 240}, {32, 240, 118}, {16, 128, 128}}},
                      MatrixCase{7, SWS_CS_SMPTE240M, "SMPTE 240M", false, {}},
                      MatrixCase{9, SWS_CS_BT2020, "BT.2020", false, {}}));

// Makes an opaque 8 by 8 buffer of one colour with the given primaries and transfer tags. Unlike
// Bars() it sets no matrix tag, so a Y'CbCr frame made from it also shows which matrix the
// converter takes when the source names none.
CV::PixelBuffer Solid(uint8_t r, uint8_t g, uint8_t b, const char* primaries, const char* transfer)
{
    CV::PixelBuffer buffer(8, 8, FourCC("BGRA"));
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            uint8_t* p = buffer.GetBaseAddress(0) + y * buffer.GetBytesPerRow(0) + 4 * x;
            p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
        }
    buffer.SetAttachment(CV::kColorPrimariesKey, primaries);
    buffer.SetAttachment(CV::kTransferFunctionKey, transfer);
    return buffer;
}

// Expects a non-null frame with packed pixels that begin with red, green, blue. The bytes are
// copied into the array, so the result stays valid after a temporary frame passed in is gone.
std::array<int, 3> FirstPixel(const IDataVideo::SP& frame)
{
    const uint8_t* p = frame->GetPlanes()[0];
    return {p[0], p[1], p[2]};
}

// Checks the two colour steps apart: first a change of primaries with linear light on both sides,
// so no curve can hide a wrong matrix, then a change of transfer with the primaries kept.
TEST_F(Metal_, AnOutputColourSpaceConvertsPrimariesAndTransfer)
{
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    // Linear BT.709 red in BT.2020 primaries: the first column of BT.2087's matrix.
    c->SetupColorConversion(ColorSpace{9, 8, 9});
    const std::array<int, 3> red = FirstPixel(c->MakeFrameOGL(Solid(255, 0, 0, "ITU_R_709_2", "Linear"),
                                                              Conf::FrameInfo{8, 8, 1, 1}));
    // Red is (1, 0, 0), so the matrix product is its first column, scaled to bytes: about 160,
    // 17.6 and 4.2.
    EXPECT_NEAR(red[0], 0.6274 * 255, 1);
    EXPECT_NEAR(red[1], 0.0691 * 255, 1);
    EXPECT_NEAR(red[2], 0.0164 * 255, 1);
    // The same request on the Y'CbCr path. The tags must describe the converted colours and not
    // the source, and they show the order of ColorSpace: primaries, transfer, matrix.
    IDataVideo::SP f = c->MakeFrameFF(Solid(255, 0, 0, "ITU_R_709_2", "Linear"), Conf::FrameInfo{8, 8, 1, 1});
    ASSERT_TRUE(f);
    const AVFrame* av = static_cast<DataVideoFF*>(f.get())->GetAVFrame();
    EXPECT_EQ(av->color_primaries, 9);
    EXPECT_EQ(av->color_trc, 8);
    EXPECT_EQ(av->colorspace, 9);

    // sRGB mid grey 128 is 21.59% linear light.
    c->SetupColorConversion(ColorSpace{1, 8, 1});
    // The sRGB curve gives ((128 / 255 + 0.055) / 1.055) ^ 2.4 = 0.2159, so about 55 is expected
    // in each channel. A skipped transfer step would leave 128.
    const std::array<int, 3> grey =
        FirstPixel(c->MakeFrameOGL(Solid(128, 128, 128, "ITU_R_709_2", "IEC_sRGB"), Conf::FrameInfo{8, 8, 1, 1}));
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(grey[k], 0.2159 * 255, 1);
}

// A request the converter can't carry out has to be dropped as a whole. Half of it applied would
// show as primaries 9 on the frame, or as green and blue mixed into the red.
TEST_F(Metal_, AColourSpaceThatCannotBeReachedIsDropped)
{
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    c->SetupColorConversion(ColorSpace{9, 16, 9});
    const CV::PixelBuffer red = Solid(255, 0, 0, "ITU_R_709_2", "ITU_R_709_2");
    // With the request dropped the source bytes pass through exactly, so this comparison has no
    // tolerance.
    EXPECT_EQ(FirstPixel(c->MakeFrameOGL(red, Conf::FrameInfo{8, 8, 1, 1})), (std::array<int, 3>{255, 0, 0}));
    IDataVideo::SP f = c->MakeFrameFF(red, Conf::FrameInfo{8, 8, 1, 1});
    EXPECT_EQ(static_cast<DataVideoFF*>(f.get())->GetAVFrame()->color_primaries, 1);
    // BT.709 red's luma.
    EXPECT_EQ(At(f, 0, 3, 3), 63);
}

// A smooth picture with some detail, the same for every run.
std::vector<uint8_t> Picture(uint32_t w, uint32_t h)
{
    // size_t is applied before the product so that a large picture can't wrap in 32 bits.
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // A linear congruential step modulo 2^32. Unsigned wrap-around is defined in C++, so
            // the sequence is the same on every platform.
            seed = seed * 1664525u + 1013904223u;
            // Takes the top four bits, 0 to 15, and moves them to -8 to 7. The high bits of such a
            // generator are less regular than its low ones.
            const int noise = int(seed >> 28) - 8;
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            // The ramp is made an int before the noise is added, and clamped before it becomes a
            // byte. At x = 0 with noise -8 the sum is -8 and gives 0. Cast without the clamp it
            // would be 248, a bright spot at the dark end.
            p[0] = uint8_t(std::min(255, std::max(0, int(x * 255 / w) + noise)));
            p[1] = uint8_t(std::min(255, std::max(0, int(y * 255 / h) + noise)));
            // Cells of 7 by 5 pixels switch between 30 and 220. These hard edges are where two
            // cubic filters with different weights drift apart, which smooth ramps would hardly
            // show.
            p[2] = uint8_t(((x / 7 + y / 5) % 2) ? 220 : 30);
        }
    return rgb;
}

// Compares the converter's downscaling with libswscale's on a picture that has ramps, noise and
// edges, channel by channel.
TEST_F(Metal_, ShrunkCopiesAreFilteredLikeLibswscalesBicubic)
{
    constexpr uint32_t w = 96, h = 64;
    const std::vector<uint8_t> rgb = Picture(w, h);
    CV::PixelBuffer source(w, h, FourCC("BGRA"));
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = source.GetBaseAddress(0) + y * source.GetBytesPerRow(0) + 4 * x;
            const uint8_t* q = &rgb[(size_t(y) * w + x) * 3];
            p[0] = q[2], p[1] = q[1], p[2] = q[0], p[3] = 255;
        }
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    // The size is a box to fit into with the aspect ratio kept: min(60 / 96, 60 / 64) = 0.625, so
    // 96 by 64 becomes 60 by 40.
    const CV::PixelBuffer copy = c->MakeBufferCopy(source, FrameSize{60, 60});
    ASSERT_EQ(copy.GetWidth(), 60u);
    ASSERT_EQ(copy.GetHeight(), 40u);

    // Each channel as a grey picture: libswscale scales grey without any colour step.
    const double catmullRom[2] = {0.0, 0.5};
    int worst = 0;
    for (int channel = 0; channel < 3; ++channel) {
        std::vector<uint8_t> in(w * h), out(60 * 40);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = rgb[i * 3 + channel];
        const uint8_t* src[4] = {in.data()};
        const int srcLines[4] = {int(w)};
        uint8_t* dst[4] = {out.data()};
        const int dstLines[4] = {60};
        // The parameters 0 and 0.5 select the Catmull-Rom cubic. libswscale's default bicubic has
        // another shape and would be a different reference. Full range on both sides keeps the
        // grey values from being rescaled.
        Sws(AV_PIX_FMT_GRAY8, src, srcLines, w, h, AV_PIX_FMT_GRAY8, dst, dstLines, 60, 40, SWS_CS_ITU709, true,
            SWS_BICUBIC | SWS_ACCURATE_RND, catmullRom);
        for (uint32_t y = 0; y < 40; ++y)
            for (uint32_t x = 0; x < 60; ++x) {
                // The copy is BGRA, so channel 0, red, is byte 2 and channel 2, blue, is byte 0.
                const int got = copy.GetBaseAddress(0)[y * copy.GetBytesPerRow(0) + 4 * x + (2 - channel)];
                // Keeps the largest difference over all pixels and channels, so a failure prints
                // one number and not thousands of lines.
                worst = std::max(worst, std::abs(got - out[y * 60 + x]));
            }
    }
    EXPECT_LE(worst, 2);
}

// Follows one picture out and back: premultiplied BGRA becomes a frame with straight alpha, and
// copying the frame into a pixel buffer multiplies the alpha in again.
TEST_F(Metal_, OpenGLFramesAreDrawnWhenNeededAndCopyBackPremultiplied)
{
    CV::PixelBuffer b(16, 16, FourCC("BGRA"));
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t* p = b.GetBaseAddress(0) + y * b.GetBytesPerRow(0) + 4 * x;
            // Left: red at half cover, premultiplied; right: opaque blue.
            if (x < 8)
                p[0] = 0, p[1] = 0, p[2] = 128, p[3] = 128;
            else
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
        }
    // Declared outside the inner block so that it outlives c, whose reference held by this test
    // ends at the closing brace before a pixel has been read.
    IDataVideo::SP frame;
    {
        // With true the frame has four bytes per pixel and keeps alpha. The tests that pass false
        // read three-byte pixels from MakeFrameOGL.
        YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), true);
        frame = c->MakeFrameOGL(b, Conf::FrameInfo{16, 16, 1, 1});
    }
    // The frame's drawing keeps its converter alive until it has run.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetFormat(), 26);
    const uint8_t* left = frame->GetPlanes()[0] + 3 * frame->GetLineSizes()[0] + 4 * 2;
    // Straight alpha is expected here: premultiplied red 128 at alpha 128 is 128 * 255 / 128 =
    // 255.
    EXPECT_EQ((std::array<int, 4>{left[0], left[1], left[2], left[3]}), (std::array<int, 4>{255, 0, 0, 128}));

    // Half the frame's size, so the copy scales as well. The colour edge moves from x = 8 to x =
    // 4, and the samples at x = 1 and x = 6 stay clear of it.
    CV::PixelBuffer target(8, 8, FourCC("BGRA"));
    CV::CopyOgl2PixelBuffer(target, frame, {1, 1});
    const uint8_t* l = target.GetBaseAddress(0) + 4 * target.GetBytesPerRow(0) + 4 * 1;
    EXPECT_EQ(l[0], 0);
    EXPECT_EQ(l[1], 0);
    // Red is multiplied by alpha again, 255 * 128 / 255 = 128. The tolerance allows for rounding
    // in drawing and scaling.
    EXPECT_NEAR(l[2], 128, 1);
    EXPECT_NEAR(l[3], 128, 1);
    const uint8_t* r = target.GetBaseAddress(0) + 4 * target.GetBytesPerRow(0) + 4 * 6;
    EXPECT_EQ((std::array<int, 4>{r[0], r[1], r[2], r[3]}), (std::array<int, 4>{255, 0, 0, 255}));

    try {
        // A frame whose pixels live in ordinary memory isn't accepted as a source and must end in
        // an exception. FAIL marks the case where the call returns.
        CV::CopyOgl2PixelBuffer(target, DataVideoFF::Create(2, Conf::FrameInfo{4, 4, 1, 1}), {1, 1});
        FAIL() << "an in-memory frame was copied";
    } catch (const CV::Exception& e) {
        EXPECT_STREQ(e.what(), "Failed to convert to Core Video pixel buffer");
    }
    // A null frame must be reported by the same exception type and not be dereferenced.
    EXPECT_THROW(CV::CopyOgl2PixelBuffer(target, nullptr, {1, 1}), CV::Exception);
}

// Calls the planar kernel directly, so no Metal_ fixture is needed. A 5 by 3 picture has chroma
// planes of 3 by 2, rounded up, and a loop over size / 2 would miss column 2 and row 1.
TEST(PlanarKernel, OddSizesWriteTheirLastChromaColumnAndRow)
{
    Metal::MetalTexture blue(5, 3, Metal::PixelFormat::RGBA32Float);
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) {
            const float px[4] = {0, 0, 1, 0.5f};
            std::memcpy(blue.Row(y) + 4 * x, px, sizeof px);
        }
    IDataVideo::SP f = DataVideoFF::Create(33, Conf::FrameInfo{5, 3, 1, 1});
    ASSERT_TRUE(f);
    // Clears the planes first so that a sample the kernel leaves out reads 0 and not a leftover
    // that happens to fit. Planes 1 and 2 have two rows, luma and alpha three.
    for (int i = 0; i < 4; ++i)
        std::memset(f->GetPlanes()[i], 0, size_t(f->GetLineSizes()[i]) * (i == 1 || i == 2 ? 2 : 3));
    RGBAToYpCbCrPlanar(MakePlanarParams(CV::kYCbCrMatrix_ITU_R_709_2), blue, f->GetPlanes(), f->GetLineSizes());
    // BT.709 blue: 32, 240, 118.
    EXPECT_EQ(At(f, 0, 4, 2), 32);
    EXPECT_EQ(At(f, 1, 2, 1), 240);
    EXPECT_EQ(At(f, 2, 2, 1), 118);
    // Alpha uses the full byte range: 0.5 * 255 = 127.5, so 128. It isn't squeezed into 16 to 235
    // like luma, and the colour values above aren't scaled by it either.
    EXPECT_EQ(At(f, 3, 4, 2), 128);
}

// Four threads share one converter and each feeds it a different solid colour, so a plane handed
// to the wrong call shows up as another thread's luma.
TEST_F(Metal_, ConcurrentConversionsOnOneConverterKeepTheirOwnPlanes)
{
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    // A colour space keeps every frame on the converter's own passes.
    c->SetupColorConversion(ColorSpace{1, 1, 1});
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const int luma[4] = {63, 173, 32, 235};  // BT.709
    // Each thread writes just its own element, so the counters need no lock. The elements must
    // stay separate objects, which vector<bool> wouldn't give.
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    // t is captured by value because the loop goes on changing it. The captures by reference are
    // valid because the threads are joined before those locals end.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const CV::PixelBuffer b = Solid(colours[t][0], colours[t][1], colours[t][2], "ITU_R_709_2", "ITU_R_709_2");
            for (int i = 0; i < 25; ++i) {
                IDataVideo::SP f = c->MakeFrameFF(b, Conf::FrameInfo{8, 8, 1, 1});
                // A missing frame counts as wrong and is tested before At reads it. The closest
                // two lumas are 32 and 63, so a tolerance of 1 can't take one colour for another.
                if (!f || std::abs(At(f, 0, 7, 7) - luma[t]) > 1)
                    ++wrong[t];
            }
        });
    // The joins must come before wrong is read: they end the writes and make the counts visible to
    // this thread.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// Pairs a pixel format code with the libswscale format of the same memory layout. matrix and
// swsColorspace must name the same standard, because SwsBars encodes with one and tags with the
// other. fullRange must fit the code itself, since no range tag is attached to the buffer.
struct LayoutCase {
    const char* format;
    AVPixelFormat sws;
    bool fullRange;
    const char* matrix;
    int swsColorspace;
};

// Packs four characters with the first in the top byte, so "420v" is 0x34323076. The casts to
// uint8_t keep a negative char from spreading its sign over the other bytes. s must have at least
// four characters.
CV::OSType Code(const char* s)
{
    return CV::OSType(uint8_t(s[0])) << 24 | CV::OSType(uint8_t(s[1])) << 16 | CV::OSType(uint8_t(s[2])) << 8 |
           uint8_t(s[3]);
}

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.format;
}

// A Y'CbCr buffer of the bars written by libswscale straight into the buffer's planes.
CV::PixelBuffer SwsBars(const LayoutCase& c)
{
    CV::PixelBuffer b(kWidth, kHeight, Code(c.format));
    std::vector<uint8_t> rgb(kWidth * kHeight * 3);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            std::copy_n(kBars[x / kBarWidth], 3, &rgb[(y * kWidth + x) * 3]);
    const uint8_t* src[4] = {rgb.data()};
    const int srcLines[4] = {int(kWidth * 3)};
    // Four addresses are collected whatever the layout. libswscale uses as many as c.sws has
    // planes, so packed, two-plane and three-plane cases share this code.
    uint8_t* dst[4] = {b.GetBaseAddress(0), b.GetBaseAddress(1), b.GetBaseAddress(2), b.GetBaseAddress(3)};
    const int dstLines[4] = {int(b.GetBytesPerRow(0)), int(b.GetBytesPerRow(1)), int(b.GetBytesPerRow(2)),
                             int(b.GetBytesPerRow(3))};
    Sws(AV_PIX_FMT_RGB24, src, srcLines, kWidth, kHeight, c.sws, dst, dstLines, kWidth, kHeight, c.swsColorspace,
        c.fullRange);
    // The decoder learns the matrix from this tag. If it differed from c.swsColorspace, the bars
    // would come back with shifted colours.
    b.SetAttachment(CV::kYCbCrMatrixKey, c.matrix);
    return b;
}

class YpCbCrLayouts : public Metal_, public ::testing::WithParamInterface<LayoutCase> {};

// Decodes the same Y'CbCr bars in three ways: any-to-RGB, the converter's RGB frame, and a
// shrunken copy in the source format that libswscale decodes. The last one tests this format's
// write side against an independent reader.
TEST_P(YpCbCrLayouts, DecodeToTheBarsAndShrinkInTheirOwnFormat)
{
    const LayoutCase& c = GetParam();
    const CV::PixelBuffer bars = SwsBars(c);
    // pixel(x, k) returns component k at column x and hides buffer, stride and row, so one check
    // serves all three results. barWidth is 8 for the shrunken copy.
    auto expectBars = [&](auto pixel, uint32_t barWidth, int tolerance, const char* what) {
        for (uint32_t i = 0; i < 8; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::abs(int(pixel(i * barWidth + barWidth / 2, k)) - kBars[i][k]), tolerance)
                    << what << " bar " << i << " component " << k;
    };

    ConvertToARGB toRgb;
    // k24RGB stores red first, so k indexes the output bytes and kBars alike.
    const CV::PixelBuffer rgb = toRgb.Convert(bars, CV::k24RGB);
    ASSERT_TRUE(rgb);
    expectBars([&](uint32_t x, int k) { return rgb.GetBaseAddress(0)[rgb.GetBytesPerRow(0) * 5 + 3 * x + k]; },
               kBarWidth, 2, "any-to-RGB");

    YUV2RGBConverter::SP converter =
        YUV2RGBConverter::Create(Code(c.format), false);
    ASSERT_TRUE(converter);
    IDataVideo::SP frame = converter->MakeFrameOGL(bars, Conf::FrameInfo{kWidth, kHeight, 1, 1});
    ASSERT_TRUE(frame);
    expectBars([&](uint32_t x, int k) { return frame->GetPlanes()[0][frame->GetLineSizes()[0] * 5 + 3 * x + k]; },
               kBarWidth, 2, "frame");

    // Shrunk through RGBA and written back by this format's kernel; libswscale reads it back.
    const CV::PixelBuffer copy = converter->MakeBufferCopy(bars, FrameSize{kWidth / 2, kHeight});
    // 128 by 16 fitted into 64 by 16 scales both sides by 0.5, giving 64 by 8. The libswscale call
    // below relies on those 8 rows.
    ASSERT_EQ(copy.GetWidth(), kWidth / 2);
    ASSERT_EQ(copy.GetPixelFormat(), bars.GetPixelFormat());
    std::vector<uint8_t> back(kWidth / 2 * kHeight / 2 * 3);
    const uint8_t* src[4] = {copy.GetBaseAddress(0), copy.GetBaseAddress(1), copy.GetBaseAddress(2),
                             copy.GetBaseAddress(3)};
    const int srcLines[4] = {int(copy.GetBytesPerRow(0)), int(copy.GetBytesPerRow(1)), int(copy.GetBytesPerRow(2)),
                             int(copy.GetBytesPerRow(3))};
    uint8_t* dst[4] = {back.data()};
    const int dstLines[4] = {int(kWidth / 2 * 3)};
    // The copy keeps the source's format, range and matrix, so the reference reads it with the
    // parameters that SwsBars wrote with.
    Sws(c.sws, src, srcLines, kWidth / 2, kHeight / 2, AV_PIX_FMT_RGB24, dst, dstLines, kWidth / 2, kHeight / 2,
        c.swsColorspace, c.fullRange);
    // The tolerance is 3 and not 2 because these values have been through one more encoding and
    // decoding. Row 3 lies inside the 8 rows.
    expectBars([&](uint32_t x, int k) { return back[dstLines[0] * 3 + 3 * x + k]; }, kBarWidth / 2, 3, "copy");
}

// In each row the matrix key and the libswscale colour space name the same standard, and a new row
// has to keep to that. Ranges and matrices vary among the formats so that a converter ignoring the
// tag or the range would fail somewhere.
INSTANTIATE_TEST_SUITE_P(
    Formats, YpCbCrLayouts,
    ::testing::Values(LayoutCase{"420v", AV_PIX_FMT_NV12, false, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"420f", AV_PIX_FMT_NV12, true, CV::kYCbCrMatrix_ITU_R_601_4, SWS_CS_ITU601},
                      LayoutCase{"444v", AV_PIX_FMT_NV24, false, CV::kYCbCrMatrix_ITU_R_601_4, SWS_CS_ITU601},
                      LayoutCase{"444f", AV_PIX_FMT_NV24, true, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"x420", AV_PIX_FMT_P010LE, false, CV::kYCbCrMatrix_ITU_R_2020, SWS_CS_BT2020},
                      LayoutCase{"xf20", AV_PIX_FMT_P010LE, true, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"x422", AV_PIX_FMT_P210LE, false, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"xf44", AV_PIX_FMT_P410LE, true, CV::kYCbCrMatrix_ITU_R_601_4, SWS_CS_ITU601},
                      LayoutCase{"sv22", AV_PIX_FMT_P216LE, false, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"sv44", AV_PIX_FMT_P416LE, false, CV::kYCbCrMatrix_ITU_R_601_4, SWS_CS_ITU601},
                      LayoutCase{"2vuy", AV_PIX_FMT_UYVY422, false, CV::kYCbCrMatrix_ITU_R_601_4, SWS_CS_ITU601},
                      LayoutCase{"y420", AV_PIX_FMT_YUV420P, false, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709},
                      LayoutCase{"y416", AV_PIX_FMT_AYUV64LE, false, CV::kYCbCrMatrix_ITU_R_709_2, SWS_CS_ITU709}));


// Writes sample i low byte first, whatever the host's byte order. 217 << 6 is 0x3640 and is stored
// as 40 36. i counts 16-bit samples, not bytes.
void Put16(uint8_t* p, size_t i, uint16_t v)
{
    p[2 * i] = uint8_t(v & 0xff);
    p[2 * i + 1] = uint8_t(v >> 8);
}

// Puts three 10-bit values into one 32-bit word, a in the lowest bits, and leaves the top two bits
// zero. A value above 1023 would spill into its neighbour.
uint32_t Word(uint32_t a, uint32_t b, uint32_t c)
{
    return a | b << 10 | c << 20;
}

// Stores the word low byte first at byte 4 * i, so the layout doesn't depend on the host.
void PutWord(uint8_t* p, size_t i, uint32_t w)
{
    for (int k = 0; k < 4; ++k)
        p[4 * i + k] = uint8_t(w >> (8 * k));
}

// BT.709 red written by hand in formats libswscale has no counterpart of, with the code
// values of the standard: 8-bit Y' 63, Cb 102, Cr 240; 10-bit 250, 409, 960; 16-bit 16015,
// 26198, 61440; full-range 10-bit 217, 395, 1023.
struct HandCase {
    const char* format;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*fill)(CV::PixelBuffer& b);
};

void PrintTo(const HandCase& c, std::ostream* os)
{
    *os << c.format;
}

// Hands f the start of the row and the column, not a pixel address, because the step per column
// differs by format: one byte, a pair, or four bytes. In an interleaved chroma plane x counts Cb
// Cr pairs.
template <class F>
void Rows(CV::PixelBuffer& b, size_t plane, F f)
{
    for (uint32_t y = 0; y < b.GetHeightOfPlane(plane); ++y)
        for (uint32_t x = 0; x < b.GetWidthOfPlane(plane); ++x)
            f(b.GetBaseAddress(plane) + y * b.GetBytesPerRow(plane), x);
}

// Each entry fills all the planes of its format, alpha included, because HandPackedRed reads the
// result up to its last row and column and expects it to be opaque.
const HandCase kHandCases[] = {
    {"422v",
     [](CV::PixelBuffer& b) {
         Rows(b, 0, [](uint8_t* r, uint32_t x) { r[x] = 63; });
         Rows(b, 1, [](uint8_t* r, uint32_t x) { r[2 * x] = 102, r[2 * x + 1] = 240; });
     }},
    {"xf22",
     [](CV::PixelBuffer& b) {
         // Ten-bit samples sit in the upper bits of a 16-bit word, hence << 6. At full range Y' is
         // 1023 * 0.2126 = 217.5, written as 217.
         Rows(b, 0, [](uint8_t* r, uint32_t x) { Put16(r, x, 217 << 6); });
         Rows(b, 1, [](uint8_t* r, uint32_t x) { Put16(r, 2 * x, 395 << 6), Put16(r, 2 * x + 1, 1023 << 6); });
     }},
    {"v216",
     [](CV::PixelBuffer& b) {
         Rows(b, 0, [](uint8_t* r, uint32_t x) {
             // Two pixels share four samples, Cb Y' Cr Y', so the even column writes them all and
             // the odd one is skipped. x = 2 fills samples 4 to 7. This needs an even width, which
             // kWidth is.
             if (x % 2 == 0)
                 Put16(r, 2 * x, 26198), Put16(r, 2 * x + 1, 16015), Put16(r, 2 * x + 2, 61440),
                     Put16(r, 2 * x + 3, 16015);
         });
     }},
    {"y408",
     [](CV::PixelBuffer& b) {
         // Alpha comes first here, so the colour samples start at byte 1.
         Rows(b, 0, [](uint8_t* r, uint32_t x) { r[4 * x] = 255, r[4 * x + 1] = 63, r[4 * x + 2] = 102, r[4 * x + 3] = 240; });
     }},
    {"v0a8",
     [](CV::PixelBuffer& b) {
         Rows(b, 0, [](uint8_t* r, uint32_t x) { r[x] = 63; });
         Rows(b, 1, [](uint8_t* r, uint32_t x) { r[2 * x] = 102, r[2 * x + 1] = 240; });
         Rows(b, 2, [](uint8_t* r, uint32_t x) { r[x] = 255; });
     }},
    {"s4as",
     [](CV::PixelBuffer& b) {
         Rows(b, 0, [](uint8_t* r, uint32_t x) { Put16(r, x, 16015); });
         Rows(b, 1, [](uint8_t* r, uint32_t x) { Put16(r, 2 * x, 26198), Put16(r, 2 * x + 1, 61440); });
         Rows(b, 2, [](uint8_t* r, uint32_t x) { Put16(r, x, 65535); });
     }},
    {"p420",
     [](CV::PixelBuffer& b) {
         // Three samples go into a word and the count is rounded up: 128 luma samples need (128 +
         // 2) / 3 = 43 words, the last partly used. Cb and Cr alternate through the words, and
         // three is odd, so consecutive chroma words start with a different component.
         for (uint32_t y = 0; y < b.GetHeightOfPlane(0); ++y)
             for (uint32_t i = 0; i < (b.GetWidthOfPlane(0) + 2) / 3; ++i)
                 PutWord(b.GetBaseAddress(0) + y * b.GetBytesPerRow(0), i, Word(250, 250, 250));
         // Cb Cr Cb | Cr Cb Cr
         for (uint32_t y = 0; y < b.GetHeightOfPlane(1); ++y)
             for (uint32_t i = 0; i < (2 * b.GetWidthOfPlane(1) + 2) / 3; ++i)
                 PutWord(b.GetBaseAddress(1) + y * b.GetBytesPerRow(1), i,
                         i % 2 ? Word(960, 409, 960) : Word(409, 960, 409));
     }},
};

class HandPackedRed : public Metal_, public ::testing::WithParamInterface<HandCase> {};

// Takes hand-written red through direct decoding, a shrunken copy in its own format, and a 4:2:0
// frame. A solid colour makes the expected result independent of the scaling filter.
TEST_P(HandPackedRed, DecodesToRedAndShrinksToRed)
{
    CV::PixelBuffer b(kWidth, kHeight, Code(GetParam().format));
    // Checked before fill, which writes through the plane addresses.
    ASSERT_TRUE(b);
    GetParam().fill(b);
    b.SetAttachment(CV::kYCbCrMatrixKey, CV::kYCbCrMatrix_ITU_R_709_2);
    // Looks at the last row and at the first, middle and last columns, where rounding of
    // subsampled or packed groups would leave unwritten samples. Formats without alpha must come
    // out opaque too.
    auto expectRed = [](const CV::PixelBuffer& rgba, const char* what) {
        ASSERT_TRUE(rgba) << what;
        for (uint32_t x : {0u, rgba.GetWidth() / 2, rgba.GetWidth() - 1}) {
            const uint8_t* p = rgba.GetBaseAddress(0) + rgba.GetBytesPerRow(0) * (rgba.GetHeight() - 1) + 4 * x;
            EXPECT_GE(p[0], 253) << what << " x " << x;
            EXPECT_LE(p[1], 2) << what << " x " << x;
            EXPECT_LE(p[2], 2) << what << " x " << x;
            EXPECT_EQ(p[3], 255) << what << " x " << x;
        }
    };
    ConvertToARGB toRgb;
    expectRed(toRgb.Convert(b, FourCC("RGBA")), "source");
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(b.GetPixelFormat(), false);
    ASSERT_TRUE(c);
    // 128 / 2 - 3 = 61 is odd, so the last column has no partner to share its chroma or its packed
    // group with, and the writer has to finish an incomplete group.
    const CV::PixelBuffer copy = c->MakeBufferCopy(b, FrameSize{kWidth / 2 - 3, kHeight});
    ASSERT_EQ(copy.GetWidth(), kWidth / 2 - 3);
    expectRed(toRgb.Convert(copy, FourCC("RGBA")), "shrunk copy");
    // The 4:2:0 frame: BT.709 red's video-range bytes.
    IDataVideo::SP f = c->MakeFrameFF(b, Conf::FrameInfo{kWidth, kHeight, 1, 1});
    ASSERT_TRUE(f);
    EXPECT_NEAR(At(f, 0, kWidth - 1, kHeight - 1), 63, 1);
    // The last chroma sample, column 63 of row 7, belongs to the last 2 by 2 block of luma.
    EXPECT_NEAR(At(f, 1, kWidth / 2 - 1, kHeight / 2 - 1), 102, 1);
    EXPECT_NEAR(At(f, 2, 0, 0), 240, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, HandPackedRed, ::testing::ValuesIn(kHandCases));

}  // namespace
}  // namespace Tavrin::Proc
