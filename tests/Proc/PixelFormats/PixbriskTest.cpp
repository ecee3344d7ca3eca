// Pixel buffers to engine frames on small buffers with known values; libswscale as the
// reference where it does the same conversion.
#include "Core/Exception.h"
#include "Proc/PixelFormats/ConvertTo420Yp8Cb8Cr8.h"
#include "Proc/PixelFormats/ConvertToARGB.h"
#include "Proc/PixelFormats/MetalContext.h"
#include "Proc/PixelFormats/YUV2RGBConverter.h"
#include "Proc/PixelFormats/YpCbCrParams.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace Tavrin::Proc {
namespace {

using CV::FourCC;

// Steps rows by the plane's line size, which may be larger than its width. Chroma callers pass
// coordinates in chroma samples.
uint8_t At(const IDataVideo::SP& f, int plane, uint32_t x, uint32_t y)
{
    return f->GetPlanes()[plane][y * f->GetLineSizes()[plane] + x];
}

// Takes the components in memory order, blue first, so a caller with an RGB triple passes it
// reversed.
void FillBGRA(CV::PixelBuffer& b, uint8_t B, uint8_t G, uint8_t R, uint8_t A)
{
    for (uint32_t y = 0; y < b.GetHeight(); ++y)
        for (uint32_t x = 0; x < b.GetWidth(); ++x) {
            uint8_t* p = b.GetBaseAddress(0) + y * b.GetBytesPerRow(0) + 4 * x;
            p[0] = B, p[1] = G, p[2] = R, p[3] = A;
        }
}

// in is written to every luma and chroma byte of the source; luma and chroma are the bytes
// expected in the video-range output.
struct Mapping {
    uint8_t in;
    uint8_t luma;
    uint8_t chroma;
};

class FullRangeBiPlanar : public ::testing::TestWithParam<Mapping> {};

// Full-range luma 0 to 255 has to land on 16 to 235 and chroma on 16 to 240. The buffer has two
// planes and the frame three, so the conversion also splits the Cb Cr pairs.
TEST_P(FullRangeBiPlanar, BecomesVideoRange)
{
    CV::PixelBuffer b(4, 4, FourCC("420f"));
    for (uint32_t y = 0; y < 4; ++y)
        std::fill_n(b.GetBaseAddress(0) + y * b.GetBytesPerRow(0), 4, GetParam().in);
    // A chroma row of a 4 by 4 picture is two Cb Cr pairs, which is again four bytes.
    for (uint32_t y = 0; y < 2; ++y)
        std::fill_n(b.GetBaseAddress(1) + y * b.GetBytesPerRow(1), 4, GetParam().in);
    IDataVideo::SP f = ConvertTo420Yp8Cb8Cr8::Create("")->Convert(b, 1, 1, MPS::AlphaType::AlphaIsOne);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFormat(), 0);
    EXPECT_EQ(At(f, 0, 3, 3), GetParam().luma);
    EXPECT_EQ(At(f, 1, 1, 1), GetParam().chroma);
    EXPECT_EQ(At(f, 2, 0, 0), GetParam().chroma);
}

// The small and middle values pin the rounding of luma: 16 + 219 * 1 / 255 = 16.86 and 16 + 219 *
// 128 / 255 = 125.93 are expected as 16 and 125, so the fraction is dropped. Chroma 128 must stay
// 128, or grey would gain a tint.
INSTANTIATE_TEST_SUITE_P(Values, FullRangeBiPlanar,
                         ::testing::Values(Mapping{0, 16, 16}, Mapping{1, 16, 16}, Mapping{128, 125, 128},
                                           Mapping{255, 235, 240}));

TEST(YpCbCrMatrices, Bt601AndTheBt709Fallback)
{
    YpCbCrToARGBMatrix inv;
    GetYpPbPrToRGBMatrix(CV::kYCbCrMatrix_ITU_R_601_4, inv);
    // Both factors come from the luma weights: 2 * (1 - 0.299) = 1.402 and 2 * (1 - 0.114) =
    // 1.772.
    EXPECT_NEAR(inv.Cr_R, 1.402f, 1e-6);
    EXPECT_NEAR(inv.Cb_B, 1.772f, 1e-6);
    ARGBToYpCbCrMatrix fwd;
    GetRGBToYpPbPrMatrix(CV::kYCbCrMatrix_ITU_R_601_4, fwd);
    // The forward entries divide the weights by the same factors, for example -0.299 / 1.772 =
    // -0.1687 and -0.587 / 1.402 = -0.4187.
    EXPECT_NEAR(fwd.R_Cb, -0.1687f, 1e-4);
    EXPECT_NEAR(fwd.G_Cb, -0.3313f, 1e-4);
    EXPECT_NEAR(fwd.G_Cr, -0.4187f, 1e-4);
    EXPECT_NEAR(fwd.B_Cr, -0.0813f, 1e-4);
    // fwd still holds the BT.601 weights, 0.299 for red, so this also shows that an unknown name
    // overwrites the result and doesn't leave it untouched.
    GetRGBToYpPbPrMatrix("no such matrix", fwd);
    EXPECT_FLOAT_EQ(fwd.R_Yp, 0.2126f);
}

// Ties the two directions together for four matrices: a wrong coefficient in one of them breaks
// the identity even where no value is checked by itself.
TEST(YpCbCrMatrices, ForwardTimesInverseIsIdentity)
{
    for (const char* name : {CV::kYCbCrMatrix_ITU_R_601_4, CV::kYCbCrMatrix_ITU_R_709_2,
                             CV::kYCbCrMatrix_SMPTE_240M_1995, CV::kYCbCrMatrix_ITU_R_2020}) {
        Float3x3 f, i;
        GetRGBToYpPbPrMatrix(name, f);
        GetYpPbPrToRGBMatrix(name, i);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                // The first index is the column and the second the row, so this sums row r of the
                // inverse times column c of the forward matrix. The sum is done in float, hence
                // the tolerance of 1e-5.
                float v = 0;
                for (int k = 0; k < 3; ++k)
                    v += i[k][r] * f[c][k];
                EXPECT_NEAR(v, r == c ? 1.0f : 0.0f, 1e-5) << name << " " << r << c;
            }
    }
}

// Tests set the availability themselves at the start. TearDown puts it back to off so that the
// setting doesn't reach later tests.
class Factory : public ::testing::Test {
protected:
    void TearDown() override { Metal::MetalContext::SetAvailable(false); }
};

// Without Metal, Create still serves BGRA but gives null for formats that need the GPU path, and a
// converter it does return can make frames but not buffer copies.
TEST_F(Factory, WithoutMetalServesWhatThe420ConversionServes)
{
    Metal::MetalContext::SetAvailable(false);
    EXPECT_FALSE(YUV2RGBConverter::IsOGLSupported());
    EXPECT_FALSE(YUV2RGBConverter::Create(FourCC("y416"), false));
    EXPECT_FALSE(YUV2RGBConverter::Create(FourCC("v0a8"), false));
    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), true);
    ASSERT_TRUE(c);
    try {
        c->MakeBufferCopy(CV::PixelBuffer(4, 4, FourCC("BGRA")), std::nullopt);
        FAIL();
    } catch (const ::Tavrin::Exception& e) {
        EXPECT_STREQ(e.what(), "Not implemented");
    }
    CV::PixelBuffer b(4, 4, FourCC("BGRA"));
    FillBGRA(b, 0, 0, 128, 128);  // premultiplied half-transparent red
    // The premultiplied red must be divided by its alpha first: 128 * 255 / 128 = 255, so luma is
    // 16 + 219 * 0.2126 = 62.6, rounded to 63. Encoding the stored 128 directly would give about
    // 39.
    IDataVideo::SP f = c->MakeFrameFF(b, Conf::FrameInfo{4, 4, 1, 1});
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetFormat(), 33);
    EXPECT_EQ(At(f, 3, 2, 2), 128);
    // Un-premultiplied red: full red's luma.
    EXPECT_EQ(At(f, 0, 0, 0), static_cast<uint8_t>(std::lround(16 + 219 * 0.2126)));
}

TEST_F(Factory, WithMetalServesTheRgbCodesAndTheTable)
{
    Metal::MetalContext::SetAvailable(true);
    EXPECT_TRUE(YUV2RGBConverter::IsOGLSupported());
    EXPECT_TRUE(YUV2RGBConverter::Create(FourCC("RGfA"), false));
    EXPECT_TRUE(YUV2RGBConverter::Create(FourCC("y420"), false));
    EXPECT_TRUE(YUV2RGBConverter::Create(FourCC("y416"), false));
    // Availability doesn't open every code: this RGB order is refused even with Metal on.
    EXPECT_FALSE(YUV2RGBConverter::Create(CV::k32ARGB, false));
    EXPECT_EQ(ConversionParams().at(FourCC("p420")).layout, 1u);
    EXPECT_EQ(ConversionParams().at(FourCC("x420")).shift, 6u);

    YUV2RGBConverter::SP c = YUV2RGBConverter::Create(FourCC("BGRA"), false);
    CV::PixelBuffer big(3840, 2160, FourCC("BGRA"));
    // Both sides scale by exactly one half here, the case without rounding.
    CV::PixelBuffer copy = c->MakeBufferCopy(big, FrameSize{1920, 1080});
    EXPECT_EQ(copy.GetWidth(), 1920u);
    EXPECT_EQ(copy.GetHeight(), 1080u);
    // Height is the tighter limit: 500 / 3000 = 1 / 6, and 1000 / 6 = 166.67 is cut to 166, not
    // rounded up.
    copy = c->MakeBufferCopy(CV::PixelBuffer(1000, 3000, FourCC("BGRA")), FrameSize{500, 500});
    EXPECT_EQ(copy.GetWidth(), 166u);
    EXPECT_EQ(copy.GetHeight(), 500u);

    CV::PixelBuffer small(6, 4, FourCC("BGRA"));
    FillBGRA(small, 1, 2, 3, 255);
    small.SetAttachment(CV::kYCbCrMatrixKey, CV::kYCbCrMatrix_ITU_R_601_4);
    // The picture already fits the box, so it must keep its 6 by 4 size and not be enlarged. The
    // result still has to be a buffer of its own, so that writing to it leaves the source alone.
    copy = c->MakeBufferCopy(small, FrameSize{100, 100});
    ASSERT_EQ(copy.GetWidth(), 6u);
    EXPECT_FALSE(copy.SameBuffer(small));
    // Row 3, column 5 is the last pixel, and byte 2 is its red value, 3.
    EXPECT_EQ(copy.GetBaseAddress(0)[copy.GetBytesPerRow(0) * 3 + 4 * 5 + 2], 3);
    EXPECT_EQ(copy.GetYCbCrMatrix(), CV::kYCbCrMatrix_ITU_R_601_4);

    IDataVideo::SP rgb = c->MakeFrameOGL(small, Conf::FrameInfo{6, 4, 1, 1});
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->GetFormat(), 2);
    // The frame is red first while the buffer is blue first, so the stored 1, 2, 3 must come out
    // as 3, 2, 1.
    EXPECT_EQ(rgb->GetPlanes()[0][0], 3);
    EXPECT_EQ(rgb->GetPlanes()[0][2], 1);
}

// Runs the same 5 by 3 size through an RGB source and a two-plane source. Both need chroma planes
// of 3 by 2, so column 2 and row 1 exist only if the halves are rounded up.
TEST(ConvertTo420, OddSizesKeepTheirLastChromaColumnAndRow)
{
    CV::PixelBuffer rgb(5, 3, FourCC("BGRA"));
    FillBGRA(rgb, 255, 0, 0, 255);
    // Only chroma is filled, because no luma value is checked below.
    CV::PixelBuffer bi(5, 3, FourCC("420v"));
    for (uint32_t y = 0; y < bi.GetHeightOfPlane(1); ++y)
        for (uint32_t x = 0; x < bi.GetWidthOfPlane(1); ++x) {
            bi.GetBaseAddress(1)[y * bi.GetBytesPerRow(1) + 2 * x] = 200;
            bi.GetBaseAddress(1)[y * bi.GetBytesPerRow(1) + 2 * x + 1] = 60;
        }
    auto converter = ConvertTo420Yp8Cb8Cr8::Create(CV::kYCbCrMatrix_ITU_R_709_2);
    for (const CV::PixelBuffer& b : {rgb, bi}) {
        IDataVideo::SP f = converter->Convert(b, 1, 1, MPS::AlphaType::AlphaIsOne);
        ASSERT_TRUE(f);
        const uint8_t cb = At(f, 1, 0, 0);
        // Both sources have Cb well above neutral. Without this check planes left at one constant
        // value would pass the equality tests that follow.
        EXPECT_GT(cb, 128);
        EXPECT_EQ(At(f, 1, 2, 0), cb);
        EXPECT_EQ(At(f, 1, 2, 1), cb);
        EXPECT_EQ(At(f, 2, 2, 1), At(f, 2, 0, 0));
    }
}

TEST(ConvertTo420, FloatAlphaIsClampedAndPremultipliedSourcesAreUnpremultiplied)
{
    CV::PixelBuffer b(2, 2, FourCC("RGfA"));
    // The first pixel is above the valid range in all channels, the second has negative alpha.
    // Clamping must happen before the conversion to a byte: 2.0 * 255 = 510 doesn't fit in one.
    const float px[2][4] = {{2.0f, 2.0f, 2.0f, 2.0f}, {0.0f, 0.0f, 0.0f, -1.0f}};
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 2; ++x)
            std::memcpy(b.GetBaseAddress(0) + y * b.GetBytesPerRow(0) + 16 * x, px[x], 16);
    IDataVideo::SP f =
        ConvertTo420Yp8Cb8Cr8::Create("")->Convert(b, 1, 1, MPS::AlphaType::NonPremultiplied);
    ASSERT_TRUE(f);
    EXPECT_EQ(At(f, 3, 0, 0), 255);
    EXPECT_EQ(At(f, 3, 1, 0), 0);
    // White stays at the top of video range, 235, although the stored colour is twice as bright.
    EXPECT_EQ(At(f, 0, 0, 0), 235);
}

// Solid colours make the result independent of how either side averages chroma, so what is
// compared is the matrix and the range alone.
TEST(ConvertTo420, SolidColoursMatchLibswscale)
{
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}, {20, 200, 90}};
    for (const auto& c : colours) {
        CV::PixelBuffer b(16, 8, FourCC("BGRA"));
        FillBGRA(b, c[2], c[1], c[0], 255);
        IDataVideo::SP f = ConvertTo420Yp8Cb8Cr8::Create(CV::kYCbCrMatrix_ITU_R_709_2)
                               ->Convert(b, 1, 1, MPS::AlphaType::AlphaIsOne);
        ASSERT_TRUE(f);

        SwsContext* sws = sws_getContext(16, 8, AV_PIX_FMT_BGRA, 16, 8, AV_PIX_FMT_YUV420P,
                                         SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        ASSERT_NE(sws, nullptr);
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        // Source range 1 is full-range RGB and destination range 0 is video range, matching what
        // the converter writes.
        sws_setColorspaceDetails(sws, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
        uint8_t y[16 * 8], u[8 * 4], v[8 * 4];
        uint8_t* dst[4] = {y, u, v, nullptr};
        int dstLines[4] = {16, 8, 8, 0};
        const uint8_t* src[4] = {b.GetBaseAddress(0), nullptr, nullptr, nullptr};
        int srcLines[4] = {static_cast<int>(b.GetBytesPerRow(0)), 0, 0, 0};
        sws_scale(sws, src, srcLines, 0, 8, dst, dstLines);
        sws_freeContext(sws);
        EXPECT_LE(std::abs(At(f, 0, 5, 5) - y[5 * 16 + 5]), 1) << int(c[0]) << "," << int(c[1]) << "," << int(c[2]);
        EXPECT_LE(std::abs(At(f, 1, 3, 2) - u[2 * 8 + 3]), 1);
        EXPECT_LE(std::abs(At(f, 2, 3, 2) - v[2 * 8 + 3]), 1);
    }
}

// Covers the three outcomes of Convert: a converted buffer, an exception for a target that isn't
// RGB, and an empty buffer when the source can't be read.
TEST(ConvertToARGB, ConvertsKeepingSizeAndAttachmentsAndRefusesOtherTargets)
{
    CV::PixelBuffer b(3, 2, FourCC("BGRA"));
    FillBGRA(b, 10, 20, 30, 255);
    b.SetAttachment(CV::kYCbCrMatrixKey, CV::kYCbCrMatrix_ITU_R_2020);
    ConvertToARGB converter;
    CV::PixelBuffer out = converter.Convert(b, FourCC("RGBA"));
    ASSERT_TRUE(out);
    EXPECT_EQ(out.GetWidth(), 3u);
    EXPECT_EQ(out.GetHeight(), 2u);
    // All attachments must be carried over, the matrix tag included, even though the output is
    // RGB.
    EXPECT_EQ(out.GetAttachments(), b.GetAttachments());
    // One row down and 8 bytes along is column 2 of row 1, the last pixel of the 3 by 2 picture.
    const uint8_t* p = out.GetBaseAddress(0) + out.GetBytesPerRow(0) + 8;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    EXPECT_EQ(p[3], 255);
    try {
        // A wrong target is reported by throwing, unlike an unreadable source, which gives an
        // empty result.
        converter.Convert(b, FourCC("y420"));
        FAIL();
    } catch (const ::Tavrin::Exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported Core Video pixel buffer pool");
    }
    // Every format a buffer can be made in is readable; only an empty buffer is not.
    EXPECT_FALSE(converter.Convert(CV::PixelBuffer(), FourCC("BGRA")));
    // The failed conversion records the source's format code, 0 for an empty buffer, in a set that
    // belongs to the class. It outlasts the converter, and the next line checks that a new one
    // still returns an empty buffer once the code is recorded.
    EXPECT_EQ(ConvertToARGB::m_unsupportedFormats.count(0), 1u);
    EXPECT_FALSE(ConvertToARGB().Convert(CV::PixelBuffer(), FourCC("RGBA")));
}

}  // namespace
}  // namespace Tavrin::Proc
