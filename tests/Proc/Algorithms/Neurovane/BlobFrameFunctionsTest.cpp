// Frames to blobs and tensors and back, on small frames with known bytes.
#include "FrameTestUtil.h"

#include "Proc/Algorithms/Neurovane/OnnxUtils.h"
#include "Proc/Algorithms/VideoAlg/BLOBFrameFunctions.h"
#include "Proc/ProcException.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Tavrin::Proc {
namespace {

using Testing::MakePackedFrame;
using Testing::PixelByte;

// One row of the table: a float given to the fill functions and the byte the frame must hold
// afterwards.
struct FloatByte {
    float value;
    uint8_t byte;
};

class FloatToByteTest : public ::testing::TestWithParam<FloatByte> {};

TEST_P(FloatToByteTest, WritesTheByteIntoTheFrame)
{
    // The frame starts with 77, which no row expects, so a first fill that writes nothing fails in
    // every row.
    IDataVideo::SP frame = MakePackedFrame(2, 1, 1, 3, [](uint32_t, uint32_t, int) { return uint8_t(77); });
    const float v = GetParam().value;
    // With one pixel and equal channels the planar and the interleaved layout are the same three
    // floats, so one array serves both calls.
    const float data[3] = {v, v, v};
    VideoAlg::FillFrameDataFrom_NCHW_BLOB(frame, data, 1, 1, 3);
    EXPECT_EQ(PixelByte(frame, 0, 0, 3, 0), GetParam().byte);
    VideoAlg::FillFrameDataFrom_NHWC_BLOB(frame, data, 1, 1, 3);
    EXPECT_EQ(PixelByte(frame, 0, 0, 3, 2), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Mapping, FloatToByteTest,
                         ::testing::Values(FloatByte{-0.5f, 0}, FloatByte{0.0f, 0}, FloatByte{0.999f, 254},
                                           FloatByte{1.0f, 255}, FloatByte{2.0f, 255},
                                           FloatByte{std::numeric_limits<float>::quiet_NaN(), 0},
                                           FloatByte{0.5f, 127}));

TEST(BlobFrameFunctions, RGB24PixelGivesPlanesInFrameByteOrder)
{
    // Both three-byte formats must give the same planes for the same bytes: the functions follow
    // the byte order in memory and swap no channels.
    for (int32_t format : {2, 3}) {
        // Only pixel (2, 1) holds 255, 128, 0; the rest hold 10, so a wrong index reads 10 / 255
        // and fails.
        IDataVideo::SP frame = MakePackedFrame(format, 3, 2, 3, [](uint32_t x, uint32_t y, int i) {
            return x == 2 && y == 1 ? uint8_t(i == 0 ? 255 : i == 1 ? 128 : 0) : uint8_t(10);
        });
        const std::vector<float> blob = VideoAlg::Make_NCHW_BLOB_FromRGB24Frame(frame);
        ASSERT_EQ(blob.size(), 18u);
        // Pixel (2, 1) in rows of three is index 5. Each plane has 6 floats, so its other channels
        // are at 11 and 17.
        const size_t at = 1 * 3 + 2;
        EXPECT_FLOAT_EQ(blob[at], 1.0f);
        EXPECT_FLOAT_EQ(blob[6 + at], 128 / 255.0f);
        EXPECT_FLOAT_EQ(blob[12 + at], 0.0f);
        const std::vector<float> nhwc = VideoAlg::Make_NHWC_floatBLOB_FromRGB24Frame(frame);
        // Interleaved, the channels of a pixel lie side by side: channel 1 of pixel 5 is at 5 * 3
        // + 1 = 16.
        EXPECT_FLOAT_EQ(nhwc[at * 3 + 1], 128 / 255.0f);
        // The byte version keeps the range 0 to 255 and does not divide.
        const std::vector<uint8_t> bytes = VideoAlg::Make_NHWC_BLOB_FromRGB24Frame(frame);
        ASSERT_EQ(bytes.size(), 18u);
        EXPECT_EQ(bytes[at * 3], 255);
    }
}

TEST(BlobFrameFunctions, RGBAIsPremultipliedAndTensorHasThreeChannels)
{
    IDataVideo::SP frame = MakePackedFrame(26, 2, 2, 4, [](uint32_t, uint32_t, int i) {
        return uint8_t(i == 0 ? 255 : i == 3 ? 128 : 0);
    });
    Onnx::Tensor<float> tensor = Onnx::MakeTensorAndBLOBFromRGBAFrame(frame);
    // The blob holds four planes of four floats, although the tensor's shape names only three
    // channels.
    ASSERT_EQ(tensor.blob.size(), 16u);
    // Colour is multiplied by alpha: 255 / 255 * 128 / 255 is about 0.502.
    EXPECT_FLOAT_EQ(tensor.blob[0], 128 / 255.0f);
    // Indices 4 to 15 are the second, third and fourth planes. The fourth is zero too, so the
    // alpha of 128 is not to be found there.
    for (size_t i = 4; i < 16; ++i)
        EXPECT_EQ(tensor.blob[i], 0.0f) << i;
    EXPECT_EQ(tensor.value.GetTensorTypeAndShapeInfo().GetShape(), (std::vector<int64_t>{1, 3, 2, 2}));
}

// The exception types differ: the three-byte reader throws AlgorithmException, the RGBA reader
// EffectException.
TEST(BlobFrameFunctions, WrongFormatsAreRefused)
{
    IDataVideo::SP rgba = MakePackedFrame(26, 2, 2, 4, [](uint32_t, uint32_t, int) { return uint8_t(0); });
    EXPECT_THROW(VideoAlg::Make_NCHW_BLOB_FromRGB24Frame(rgba), AlgorithmException);
    IDataVideo::SP rgb = MakePackedFrame(2, 2, 2, 3, [](uint32_t, uint32_t, int) { return uint8_t(0); });
    EXPECT_THROW(VideoAlg::Make_NCHW_BLOB_FromRGBAFrame(rgb), EffectException);

    IDataVideo::SP yuv = DataVideoFF::Create(0, Conf::FrameInfo{4, 4, 1, 1});
    // 4 * 4 * 3 = 48 values fit the size asked for, so the format alone is the reason for the
    // refusal.
    const float floats[48] = {};
    const uint8_t bytes[48] = {};
    try {
        VideoAlg::FillFrameDataFrom_NCHW_BLOB(yuv, floats, 4, 4, 3);
        // FAIL returns from the test instead of throwing, so the catch below cannot swallow it.
        FAIL();
    } catch (const AlgorithmException& e) {
        EXPECT_STREQ(e.what(), "Support only flat pixel formats");
    }
    try {
        VideoAlg::FillFrameDataFrom_NHWC_BLOB(yuv, bytes, 4, 4, 3);
        FAIL();
    } catch (const AlgorithmException& e) {
        EXPECT_STREQ(e.what(), "Only formats with flat pixels are supported.");
    }
}

TEST(BlobFrameFunctions, FillFrameDataWritesChannelZeroFirst)
{
    IDataVideo::SP frame = MakePackedFrame(3, 2, 1, 3, [](uint32_t, uint32_t, int) { return uint8_t(0); });
    // Planes of two floats each: channel 0 is all 1, channel 1 all 0 and channel 2 all 0.5.
    std::vector<float> blob = {1.0f, 1.0f, 0.0f, 0.0f, 0.5f, 0.5f};
    Onnx::Tensor<float> tensor = Onnx::MakeTensorFromRGB24Blob(2, 1, std::move(blob));
    Onnx::FillFrameData(frame, tensor.value);
    EXPECT_EQ(PixelByte(frame, 1, 0, 3, 0), 255);
    EXPECT_EQ(PixelByte(frame, 1, 0, 3, 1), 0);
    EXPECT_EQ(PixelByte(frame, 1, 0, 3, 2), 127);
}

TEST(BlobFrameFunctions, TensorLargerThanTheFrameIsRefusedAndNothingIsWritten)
{
    IDataVideo::SP frame = MakePackedFrame(2, 4, 2, 3, [](uint32_t, uint32_t, int) { return uint8_t(9); });
    // Twice as wide (more than a line holds) and twice as high as the frame.
    for (auto [w, h] : {std::pair<int64_t, int64_t>{64, 2}, {4, 4}}) {
        // Each size breaks one limit alone: 64 x 2 has the right height, 4 x 4 the right width.
        Onnx::Tensor<float> tensor = Onnx::MakeTensorFromRGB24Blob(w, h, std::vector<float>(3 * w * h, 1.0f));
        EXPECT_THROW(Onnx::FillFrameData(frame, tensor.value), AnalyzerException);
    }
    // This is the last byte of the frame. A tensor of ones would have made it 255, so the size is
    // checked before any write.
    EXPECT_EQ(PixelByte(frame, 3, 1, 3, 2), 9);
    const float floats[3 * 64 * 2] = {};
    // The function one level down refuses the same size with its own exception type.
    EXPECT_THROW(VideoAlg::FillFrameDataFrom_NCHW_BLOB(frame, floats, 64, 2, 3), AlgorithmException);
}

TEST(BlobFrameFunctions, TensorOfFewerThanFourDimensionsIsRefused)
{
    IDataVideo::SP frame = MakePackedFrame(2, 2, 2, 3, [](uint32_t, uint32_t, int) { return uint8_t(0); });
    // 12 floats are just what a 2 x 2 frame needs, so only the missing batch dimension is wrong.
    std::vector<float> data(12, 0.5f);
    const int64_t shape[3] = {3, 2, 2};
    Onnx::EnsureOrtApi();  // the runtime is loaded on first use; this tensor is made by hand
    // The runtime does not copy this buffer: data must live as long as the value.
    Ort::Value value = Ort::Value::CreateTensor<float>(Ort::MemoryInfo::CreateCpu(OrtDeviceAllocator, OrtMemTypeCPU),
                                                       data.data(), data.size(), shape, 3);
    EXPECT_THROW(Onnx::FillFrameData(frame, value), AnalyzerException);
}

TEST(BlobFrameFunctions, AlphaWriteKeepsColourAndRefusesThreeChannels)
{
    IDataVideo::SP frame = MakePackedFrame(26, 2, 1, 4, [](uint32_t, uint32_t, int i) { return uint8_t(10 + i); });
    // Width and height fit the frame; only the channel count is wrong.
    Onnx::Tensor<float> three = Onnx::MakeTensorFromRGB24Blob(2, 1, std::vector<float>(6, 1.0f));
    try {
        Onnx::FillAlphaChannelToRGBA(frame, three.value);
        FAIL();
    } catch (const AnalyzerException& e) {
        EXPECT_STREQ(e.what(), "Invalid tesor shape for alpha channel frame data.");
    }
    // The refused write left the alpha byte at 10 + 3 = 13.
    EXPECT_EQ(PixelByte(frame, 0, 0, 4, 3), 13);

    std::vector<float> alpha = {1.0f, 0.5f};
    // Batch, channel, height, width: a single channel for a frame two pixels wide and one high.
    const int64_t shape[4] = {1, 1, 1, 2};
    Ort::Value value = Ort::Value::CreateTensor<float>(Ort::MemoryInfo::CreateCpu(OrtDeviceAllocator, OrtMemTypeCPU),
                                                       alpha.data(), alpha.size(), shape, 4);
    Onnx::FillAlphaChannelToRGBA(frame, value);
    // Alpha goes to byte 3 alone, cut as elsewhere (0.5 gives 127), while the colour bytes keep 10
    // and 12.
    EXPECT_EQ(PixelByte(frame, 0, 0, 4, 3), 255);
    EXPECT_EQ(PixelByte(frame, 1, 0, 4, 3), 127);
    EXPECT_EQ(PixelByte(frame, 1, 0, 4, 0), 10);
    EXPECT_EQ(PixelByte(frame, 1, 0, 4, 2), 12);
}

TEST(BlobFrameFunctions, ZeroSizedWritesWriteNothing)
{
    IDataVideo::SP frame = MakePackedFrame(2, 2, 2, 3, [](uint32_t, uint32_t, int) { return uint8_t(5); });
    // With a width or height of zero the null data must never be read. The cast in the second call
    // selects the byte version, as a bare nullptr names no element type.
    VideoAlg::FillFrameDataFrom_NCHW_BLOB(frame, nullptr, 0, 2, 3);
    VideoAlg::FillFrameDataFrom_NHWC_BLOB(frame, static_cast<const uint8_t*>(nullptr), 2, 0, 3);
    EXPECT_EQ(PixelByte(frame, 0, 0, 3, 0), 5);
}

}  // namespace
}  // namespace Tavrin::Proc
