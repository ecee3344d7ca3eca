/*
 * Converts between 8-bit frames and tightly packed blobs, either interleaved (NHWC) or one plane
 * per channel (NCHW). Float blobs hold byte values divided by 255, and FloatToByte takes them
 * back. Each function first checks the frame's format or plane count, and the writers also check
 * the size, before plane 0 is walked line by line using the frame's own line size.
 */
#include "Proc/Algorithms/VideoAlg/BLOBFrameFunctions.h"

#include "Proc/IFactoryDataVideo.h"
#include "Proc/ProcException.h"

#include <cstdlib>
#include <cstring>

namespace Tavrin::Proc::VideoAlg {

namespace {

constexpr int32_t kRGB24 = 2;
constexpr int32_t kBGR24 = 3;
constexpr int32_t kRGBA = 26;

// Both formats have three bytes per pixel and are read alike. Channels are not reordered, so the
// blob keeps the order the frame has.
void CheckRGB24(const IDataVideo::SP& frame)
{
    if (!frame || (frame->GetFormat() != kRGB24 && frame->GetFormat() != kBGR24))
        TAVRIN_THROW(AlgorithmException, "Only RGB24, BGR24 are supported.");
}

// One plane is all that is asked here; the pixel size is not compared with the caller's channel
// count.
void CheckFlat(const IDataVideo::SP& frame, const char* message)
{
    if (!frame || GetPlanesCount(*frame) != 1)
        TAVRIN_THROW(AlgorithmException, message);
}

// Writing past the frame's memory would corrupt the heap: the sizes must fit.
void CheckFits(const IDataVideo& frame, size_t width, size_t height, size_t bytesPerPixel)
{
    // Lines may be stored with a negative step, so the absolute value is compared. A width of 640
    // at 4 bytes per pixel needs 2560 bytes.
    const size_t line = static_cast<size_t>(std::abs(frame.GetLineSizes()[0]));
    if (width * bytesPerPixel > line || height > frame.GetFrameInfo().height)
        TAVRIN_THROW(AlgorithmException, "Data does not fit the frame.");
}

// The flag picks the blob's layout. In a 4 x 2 frame the pixel at x = 1, y = 1 goes to indices 5,
// 13 and 21 as NCHW (planes of 8), and to 15, 16 and 17 interleaved.
template <bool NCHW>
std::vector<float> ReadRGB24(const IDataVideo::SP& frame)
{
    CheckRGB24(frame);
    const size_t w = frame->GetFrameInfo().width;
    const size_t h = frame->GetFrameInfo().height;
    const uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    std::vector<float> blob(3 * w * h, 0.0f);
    const size_t plane = w * h;
    for (size_t y = 0; y < h; ++y) {
        // Signed arithmetic, so that a negative line size steps backwards; the step may also be
        // longer than 3 * w bytes.
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * line;
        if (NCHW) {
            float* p0 = blob.data() + y * w;
            float* p1 = p0 + plane;
            float* p2 = p1 + plane;
            for (size_t x = 0; x < w; ++x) {
                p0[x] = row[3 * x] / 255.0f;
                p1[x] = row[3 * x + 1] / 255.0f;
                p2[x] = row[3 * x + 2] / 255.0f;
            }
        } else {
            float* out = blob.data() + y * w * 3;
            for (size_t i = 0; i < 3 * w; ++i)
                out[i] = row[i] / 255.0f;
        }
    }
    return blob;
}

}  // namespace

// Clamps, then truncates: 0.5 gives 127.5 and so 127.
uint8_t FloatToByte(float value)
{
    // Written as a negation so that NaN, which fails every comparison, gives 0 as well; converting
    // NaN or an out-of-range value to a byte is undefined.
    if (!(value >= 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return static_cast<uint8_t>(value * 255.0f);
}

std::vector<uint8_t> Make_NHWC_BLOB_FromRGB24Frame(const IDataVideo::SP& frame)
{
    CheckRGB24(frame);
    const size_t w = frame->GetFrameInfo().width;
    const size_t h = frame->GetFrameInfo().height;
    std::vector<uint8_t> blob(w * 3 * h, 0);
    const uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    // Copies line by line to leave out any padding. With a width of 0 the blob is empty and its
    // pointer may be null, which memcpy must not get.
    for (size_t y = 0; y < h && w > 0; ++y)
        std::memcpy(blob.data() + y * w * 3, base + static_cast<ptrdiff_t>(y) * line, w * 3);
    return blob;
}

std::vector<float> Make_NCHW_BLOB_FromRGB24Frame(const IDataVideo::SP& frame)
{
    return ReadRGB24<true>(frame);
}

std::vector<float> Make_NHWC_floatBLOB_FromRGB24Frame(const IDataVideo::SP& frame)
{
    return ReadRGB24<false>(frame);
}

std::vector<float> Make_NCHW_BLOB_FromRGBAFrame(IDataVideo::SP& frame)
{
    if (!frame || frame->GetFormat() != kRGBA)
        TAVRIN_THROW(EffectException, "Only RGBA are supported.");
    const size_t w = frame->GetFrameInfo().width;
    const size_t h = frame->GetFrameInfo().height;
    const uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    const size_t plane = w * h;
    // Four planes are allocated but only three are written; the last stays zero, as alpha goes
    // into the colours instead.
    std::vector<float> blob(4 * plane, 0.0f);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* row = base + static_cast<ptrdiff_t>(y) * line;
        float* p0 = blob.data() + y * w;
        for (size_t x = 0; x < w; ++x) {
            // Colours are multiplied by alpha: 200 with alpha 128 becomes 0.784 * 0.502, about
            // 0.394.
            const float a = row[4 * x + 3] / 255.0f;
            p0[x] = row[4 * x] / 255.0f * a;
            p0[x + plane] = row[4 * x + 1] / 255.0f * a;
            p0[x + 2 * plane] = row[4 * x + 2] / 255.0f * a;
        }
    }
    return blob;
}

void FillFrameDataFrom_NHWC_BLOB(const IDataVideo::SP& frame, const uint8_t* data, size_t width, size_t height,
                                 size_t channels)
{
    CheckFlat(frame, "Only formats with flat pixels are supported.");
    // `channels` serves as the bytes per pixel, so it has to match the frame's format for pixels
    // to line up. A smaller picture fills the start of the first lines and leaves the rest as it
    // was.
    CheckFits(*frame, width, height, channels);
    uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    for (size_t y = 0; y < height && width > 0; ++y)
        std::memcpy(base + static_cast<ptrdiff_t>(y) * line, data + y * width * channels, width * channels);
}

void FillFrameDataFrom_NHWC_BLOB(const IDataVideo::SP& frame, const float* data, size_t width, size_t height,
                                 size_t channels)
{
    CheckFlat(frame, "Support only flat pixel formats");
    CheckFits(*frame, width, height, channels);
    uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * line;
        const float* in = data + y * width * channels;
        for (size_t i = 0; i < width * channels; ++i)
            row[i] = FloatToByte(in[i]);
    }
}

void FillFrameDataFrom_NCHW_BLOB(const IDataVideo::SP& frame, const float* data, size_t width, size_t height,
                                 size_t channels)
{
    CheckFlat(frame, "Support only flat pixel formats");
    CheckFits(*frame, width, height, channels);
    uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    const size_t plane = width * height;
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * line;
        for (size_t c = 0; c < channels; ++c) {
            const float* in = data + c * plane + y * width;
            for (size_t x = 0; x < width; ++x)
                row[x * channels + c] = FloatToByte(in[x]);
        }
    }
}

void FillAlphaChannelToRGBAFrameFrom_NCHW_BLOB(const IDataVideo::SP& frame, const float* data, size_t width,
                                               size_t height)
{
    if (!frame || frame->GetFormat() != kRGBA)
        TAVRIN_THROW(EffectException, "Supported only RGBA pixel format.");
    // The data has one value per pixel, but the frame is stepped through 4 bytes at a time.
    CheckFits(*frame, width, height, 4);
    uint8_t* base = frame->GetPlanes()[0];
    const ptrdiff_t line = frame->GetLineSizes()[0];
    for (size_t y = 0; y < height; ++y) {
        uint8_t* row = base + static_cast<ptrdiff_t>(y) * line;
        // Writes the fourth byte of each pixel only; the colours stay as they are.
        for (size_t x = 0; x < width; ++x)
            row[4 * x + 3] = FloatToByte(data[y * width + x]);
    }
}

}  // namespace Tavrin::Proc::VideoAlg
