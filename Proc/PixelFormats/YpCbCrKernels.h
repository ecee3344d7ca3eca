#pragma once
// The Y'CbCr compute kernels, as CPU loops: every plane layout of the Y'CbCr formats to
// normalised RGBA and back, and RGBA to 8-bit planar 4:2:0 (with alpha: four planes). The
// parameter block carries the matrix and the code-value quantisation; chroma is shared by the
// pixels of its group on the way to RGBA and is the group's mean on the way back.
#include "Proc/PixelFormats/MetalTexture.h"
#include "Proc/PixelFormats/PixelBuffer.h"
#include "Proc/PixelFormats/YpCbCrParams.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavrin::Proc {

struct YCbCrConversionParams {
    uint64_t bitsPerComponent;
    uint64_t shift;
    uint64_t horizontalSubsampling;
    uint64_t verticalSubsampling;
    uint64_t layout;
};

// The kernels' parameter block, 160 bytes as the kernels take it.
struct KernelParams {
    Float3x3 matrix;
    uint32_t shift;
    uint8_t zero0[12];
    uint32_t minimum[4];
    uint32_t maximum[4];
    float offsets[4];
    float ranges[4];
    float largest;
    uint8_t zero1[12];
    uint8_t flag;
    uint8_t padding[15];
};
static_assert(sizeof(KernelParams) == 160, "the kernels read 160 bytes");
static_assert(offsetof(KernelParams, shift) == 48 && offsetof(KernelParams, minimum) == 64 &&
                  offsetof(KernelParams, maximum) == 80 && offsetof(KernelParams, offsets) == 96 &&
                  offsetof(KernelParams, ranges) == 112 && offsetof(KernelParams, largest) == 128 &&
                  offsetof(KernelParams, flag) == 144,
              "field offsets of the parameter block");

// Whether a Y'CbCr format stores full-range code values.
bool IsFullRange(CV::OSType format);

// The block of a format: Y'CbCr to RGB (toRGB) or RGB to Y'CbCr, by the matrix name.
KernelParams MakeYpCbCrParams(const YCbCrConversionParams& format, bool fullRange, const std::string& matrixName,
                              bool toRGB);
// 8-bit video-range Y'CbCr, whatever the source.
KernelParams MakePlanarParams(const std::string& matrixName);

// The buffer's planes to RGBA of the buffer's size; flag 1 clamps to 0..1, 0 keeps what the
// matrix gives (intermediates that are converted back).
void YpCbCrToRGBA(const YCbCrConversionParams& format, const KernelParams& block, const CV::PixelBuffer& source,
                  Metal::MetalTexture& target);
// RGBA of the buffer's size to the buffer's planes.
void RGBAToYpCbCr(const YCbCrConversionParams& format, const KernelParams& block, const Metal::MetalTexture& source,
                  CV::PixelBuffer& target);
// RGBA to Y', Cb, Cr planes of 8 bits (chroma at half size, rounded up) and, when planes[3] is
// given, a full-size alpha plane.
void RGBAToYpCbCrPlanar(const KernelParams& block, const Metal::MetalTexture& source, uint8_t* const* planes,
                        const int32_t* lineSizes);

}  // namespace Tavrin::Proc
