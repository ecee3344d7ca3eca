#pragma once
// Colour spaces by their ITU-T H.273 code points, and conversions between RGB colour spaces:
// decode the source transfer, change primaries (with a Bradford adaptation between white
// points), encode the target transfer. HDR transfers (PQ, HLG) are not converted.
#include <array>
#include <optional>
#include <string>

namespace Tavrin::Proc {

namespace Metal {
class MetalTexture;
}

// H.273 code points of an output colour space (2: unspecified).
struct ColorSpace {
    int primaries = 2;
    int transfer = 2;
    int matrix = 2;
};

// Code points of the attachment names (2, unspecified, when missing or unknown), and back
// (an empty name for a code point without one).
int ColorPrimariesCodePoint(const std::string& name);
int TransferFunctionCodePoint(const std::string& name);
int YCbCrMatrixCodePoint(const std::string& name);
std::string ColorPrimariesName(int codePoint);
std::string TransferFunctionName(int codePoint);
std::string YCbCrMatrixName(int codePoint);

// An RGB colour space that can be converted from and to.
struct RGBColorSpace {
    int primaries;
    int transfer;

    // Nothing for primaries or transfers this library cannot convert.
    static std::optional<RGBColorSpace> FromCodePoints(int primaries, int transfer);
    // From a texture's or buffer's primaries and transfer attachments.
    static std::optional<RGBColorSpace> FromNames(const std::string& primaries, const std::string& transfer);
};

class ColorConversion {
public:
    ColorConversion(const RGBColorSpace& from, const RGBColorSpace& to);

    // Non-linear R'G'B' in, non-linear R'G'B' out; alpha is left alone.
    void Apply(float* rgb) const;
    void Apply(Metal::MetalTexture& texture) const;
    bool IsIdentity() const { return m_identity; }

private:
    RGBColorSpace m_from;
    RGBColorSpace m_to;
    std::array<float, 9> m_matrix{};  // row-major, linear source RGB to linear target RGB
    bool m_identity = false;
};

}  // namespace Tavrin::Proc
