#pragma once
// Pixel buffers to in-memory planar 8-bit video-range Y'CbCr 4:2:0 frames (format 0, or 33
// with a full-size alpha plane): packed RGB formats by the buffer's matrix, Y'CbCr formats by
// rewriting their planes. Chroma planes of odd sizes round up and keep their last column and row.
#include "Proc/IDataVideo.h"
#include "Proc/PixelFormats/ColorConversion.h"
#include "Proc/PixelFormats/PixelBuffer.h"
#include "Proc/PixelFormats/YpCbCrParams.h"

#include <memory>
#include <mutex>

namespace Tavrin::Proc {

namespace MPS {
enum class AlphaType : int32_t { NonPremultiplied = 0, AlphaIsOne = 1, Premultiplied = 2 };
}

// How a frame's alpha is to be read: frames with alpha carry it premultiplied.
inline MPS::AlphaType FrameAlpha(bool withAlpha)
{
    return withAlpha ? MPS::AlphaType::Premultiplied : MPS::AlphaType::AlphaIsOne;
}

constexpr int32_t s_pixFmtFF = 0;
constexpr int32_t s_pixFmtFFWithAlpha = 33;

struct ImageARGBToYpCbCrParams {
    ARGBToYpCbCrMatrix matrix;
};

class ConvertTo420Yp8Cb8Cr8 {
public:
    // Never empty here: every matrix name maps to a matrix (unknown ones to BT.709).
    static std::unique_ptr<ConvertTo420Yp8Cb8Cr8> Create(const std::string& matrixName);
    explicit ConvertTo420Yp8Cb8Cr8(std::unique_ptr<ImageARGBToYpCbCrParams> params);
    ~ConvertTo420Yp8Cb8Cr8();

    // The third and fourth values become those of the frame's FrameInfo. Empty when the
    // format has no path.
    IDataVideo::SP Convert(const CV::PixelBuffer& source, uint32_t third, uint32_t fourth,
                           MPS::AlphaType alpha) const;
    // An un-premultiplied copy of a packed RGB buffer; empty for other formats.
    CV::PixelBuffer Unpremultiply(const CV::PixelBuffer& source) const;
    // A buffer of the source's size and format from the pool (replaced when those change).
    CV::PixelBuffer MakeBuffer(const CV::PixelBuffer& source) const;

private:
    std::unique_ptr<ImageARGBToYpCbCrParams> m_params;
    mutable std::mutex m_lock;
    mutable CV::PixelBufferPool m_pool;
};

}  // namespace Tavrin::Proc
