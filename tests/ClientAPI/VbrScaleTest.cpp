// The engine's VBR scale: Vorbis stores it inverted, and each encoder gets its own quality.
#include "ClientAPI/VbrScale.h"

#include <gtest/gtest.h>

namespace Tavrin::Test {
namespace {

using ClientAPI::EncoderQuality;

TEST(VbrScaleTest, VorbisStoresTheInvertedValueAndOthersTheValueItself)
{
    // The stored scale runs from 0 to 31 and Vorbis counts from the other end: 31 - 6 = 25, and 31
    // - 25 leads back to 6.
    EXPECT_EQ(ClientAPI::ToStoredVbrQuality(6, "vorbis"), 25);
    EXPECT_EQ(ClientAPI::ToStoredVbrQuality(6, "mp3"), 6);
    EXPECT_EQ(ClientAPI::FromStoredVbrQuality(25, "vorbis"), 6);
    // Values off the scale are clamped, and for Vorbis that comes before the inversion: 40 becomes
    // 31, then 31 - 31 = 0.
    EXPECT_EQ(ClientAPI::ToStoredVbrQuality(-3, "mp3"), 0);
    EXPECT_EQ(ClientAPI::ToStoredVbrQuality(40, "vorbis"), 0);
    EXPECT_TRUE(ClientAPI::IsVbrScaleInverted("vorbis"));
    EXPECT_FALSE(ClientAPI::IsVbrScaleInverted("opus"));
}

struct QualityRow {
    // Used as the suffix of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::string codec;
    std::int64_t stored;
    EncoderQuality::Kind kind;
    double value;
};

class EncoderQualityTest : public ::testing::TestWithParam<QualityRow> {};

TEST_P(EncoderQualityTest, MapsTheStoredValueOntoTheEncodersScale)
{
    const QualityRow& row = GetParam();
    const auto q = ClientAPI::ToEncoderQuality(row.codec, row.stored);
    // Has to be an ASSERT, because the lines below dereference the result.
    ASSERT_TRUE(q);
    EXPECT_EQ(q->kind, row.kind);
    EXPECT_NEAR(q->value, row.value, 1e-9);
}

using K = EncoderQuality::Kind;
// Rows sit mostly at the ends of the scale, where each encoder's limits show. WebP runs upwards,
// so stored 0 gives 100, while H.264 goes from 10 to 40. A stored 99 is treated as 31 and gives
// the same 40.
INSTANTIATE_TEST_SUITE_P(
    Codecs, EncoderQualityTest,
    ::testing::Values(QualityRow{"H264Best", "h264", 0, K::Crf, 10}, QualityRow{"H264Worst", "h264", 31, K::Crf, 40},
                      QualityRow{"HevcMiddle", "hevc", 31, K::Crf, 42}, QualityRow{"Vp8Worst", "vp8", 31, K::Crf, 63},
                      QualityRow{"Vp9Best", "vp9", 0, K::Crf, 0}, QualityRow{"Mpeg4Best", "mpeg4", 0, K::QScale, 1},
                      QualityRow{"Mpeg2Worst", "mpeg2video", 31, K::QScale, 31},
                      QualityRow{"JpegWorst", "mjpeg", 31, K::QScale, 31},
                      QualityRow{"WebpBest", "webp", 0, K::QScale, 100}, QualityRow{"Mp3Worst", "mp3", 31, K::QScale, 9},
                      // Vorbis: the stored 31 is the best end, -q:a 10.
                      QualityRow{"VorbisStoredBest", "vorbis", 31, K::QScale, 10},
                      QualityRow{"VorbisStoredWorst", "vorbis", 0, K::QScale, 0},
                      QualityRow{"ClampedAboveWorst", "h264", 99, K::Crf, 40}),
    [](const ::testing::TestParamInfo<QualityRow>& row) { return row.param.name; });

TEST(VbrScaleTest, CodecsWithoutAQualityModeGiveNone)
{
    // The stored 10 is a valid value, so the missing result comes from the codec alone. "auto" and
    // the empty id count as codecs without a mode too.
    for (const char* codec : {"aac", "opus", "ac3", "flac", "png", "wmav2", "auto", ""})
        EXPECT_FALSE(ClientAPI::ToEncoderQuality(codec, 10)) << codec;
}

}  // namespace
}  // namespace Tavrin::Test
