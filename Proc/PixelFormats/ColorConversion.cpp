/*
 * Maps colour attachment names to code points and back, and converts RGB pixels between colour
 * spaces. The constructor folds the whole change of primaries into one 3x3 matrix: source RGB to
 * XYZ, white point adaptation, then XYZ to target RGB. Apply then needs only to decode the source
 * curve, multiply and encode the target curve for each pixel. When matrix and curves change
 * nothing, m_identity is set and both Apply methods leave the pixels untouched.
 */
#include "Proc/PixelFormats/ColorConversion.h"

#include "Proc/PixelFormats/MetalTexture.h"

#include <cmath>
#include <unordered_map>

namespace Tavrin::Proc {

namespace {

// An empty or unlisted name gives 2, the H.273 value for unspecified.
int CodePoint(const std::unordered_map<std::string, int>& table, const std::string& name)
{
    auto it = table.find(name);
    return it == table.end() ? 2 : it->second;
}

std::string NameOf(const std::unordered_map<int, std::string>& table, int codePoint)
{
    auto it = table.find(codePoint);
    return it == table.end() ? std::string() : it->second;
}

// The x and y chromaticities of the red, green and blue primaries and of the white point.
struct Chromaticities {
    double rx, ry, gx, gy, bx, by, wx, wy;
};

constexpr double kD65x = 0.3127, kD65y = 0.3290;

// Fills c and returns true for primaries with a matrix conversion; otherwise c is left as it was,
// so the result must be checked before c is used.
bool PrimariesOf(int codePoint, Chromaticities& c)
{
    switch (codePoint) {
    case 1: c = {0.640, 0.330, 0.300, 0.600, 0.150, 0.060, kD65x, kD65y}; return true;
    case 4: c = {0.67, 0.33, 0.21, 0.71, 0.14, 0.08, 0.310, 0.316}; return true;
    case 5: c = {0.64, 0.33, 0.29, 0.60, 0.15, 0.06, kD65x, kD65y}; return true;
    case 6: case 7: c = {0.630, 0.340, 0.310, 0.595, 0.155, 0.070, kD65x, kD65y}; return true;
    case 9: c = {0.708, 0.292, 0.170, 0.797, 0.131, 0.046, kD65x, kD65y}; return true;
    case 11: c = {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0.314, 0.351}; return true;
    case 12: c = {0.680, 0.320, 0.265, 0.690, 0.150, 0.060, kD65x, kD65y}; return true;
    case 22: c = {0.630, 0.340, 0.295, 0.605, 0.155, 0.077, kD65x, kD65y}; return true;
    default: return false;
    }
}

// Must accept no curve that Encode and Decode lack. Codes 1, 6, 14 and 15 have no case of their
// own there and share the default branch; PQ (16) and HLG (18) would wrongly land in it, so they
// are refused here.
bool TransferKnown(int codePoint)
{
    switch (codePoint) {
    case 1: case 4: case 5: case 6: case 7: case 8: case 13: case 14: case 15: return true;
    default: return false;
    }
}

// Linear light to the non-linear signal, odd-symmetric so values below zero survive.
float Encode(int transfer, float v)
{
    // The curve works on the magnitude and the sign is put back at the end, because pow of a
    // negative base with a fractional exponent gives NaN. For example, linear 0.01 becomes 0.045
    // on the default curve and -0.01 becomes -0.045.
    const float a = std::fabs(v);
    float e;
    switch (transfer) {
    case 4: e = std::pow(a, 1 / 2.2f); break;
    case 5: e = std::pow(a, 1 / 2.8f); break;
    case 7: e = a < 0.0228f ? 4 * a : 1.1115f * std::pow(a, 0.45f) - 0.1115f; break;
    case 8: e = a; break;
    case 13: e = a <= 0.0031308f ? 12.92f * a : 1.055f * std::pow(a, 1 / 2.4f) - 0.055f; break;
    default: e = a < 0.018f ? 4.5f * a : 1.099f * std::pow(a, 0.45f) - 0.099f; break;
    }
    return std::copysign(e, v);
}

// Inverse of Encode, branch by branch. Each threshold is Encode's break point carried through its
// linear segment, such as 4.5 * 0.018 = 0.081, so a change to one function needs the matching
// change in the other.
float Decode(int transfer, float v)
{
    const float a = std::fabs(v);
    float l;
    switch (transfer) {
    case 4: l = std::pow(a, 2.2f); break;
    case 5: l = std::pow(a, 2.8f); break;
    case 7: l = a < 4 * 0.0228f ? a / 4 : std::pow((a + 0.1115f) / 1.1115f, 1 / 0.45f); break;
    case 8: l = a; break;
    case 13: l = a <= 0.04045f ? a / 12.92f : std::pow((a + 0.055f) / 1.055f, 2.4f); break;
    default: l = a < 4.5f * 0.018f ? a / 4.5f : std::pow((a + 0.099f) / 1.099f, 1 / 0.45f); break;
    }
    return std::copysign(l, v);
}

using M3 = std::array<double, 9>;

// Row-major product a * b; applied to a column vector, b acts first.
M3 Mul(const M3& a, const M3& b)
{
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
    return r;
}

// Adjugate divided by the determinant. The matrix must not be singular, which for primaries means
// that the three points do not lie on one line.
M3 Inverse(const M3& m)
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    return {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det, (m[1] * m[5] - m[2] * m[4]) / det,
            (m[5] * m[6] - m[3] * m[8]) / det, (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
            (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det, (m[0] * m[4] - m[1] * m[3]) / det};
}

// XYZ of a chromaticity at luminance Y = 1; y must not be 0. D65 gives about (0.9505, 1, 1.0891).
std::array<double, 3> XYZ(double x, double y)
{
    return {x / y, 1.0, (1 - x - y) / y};
}

// The columns of p are the primaries at Y = 1. Solving p * s = white gives the amount of each
// primary that makes RGB (1, 1, 1) the white point, and the columns are then scaled by it.
M3 RGBToXYZ(const Chromaticities& c)
{
    const auto r = XYZ(c.rx, c.ry), g = XYZ(c.gx, c.gy), b = XYZ(c.bx, c.by), w = XYZ(c.wx, c.wy);
    const M3 p{r[0], g[0], b[0], r[1], g[1], b[1], r[2], g[2], b[2]};
    const M3 pi = Inverse(p);
    double s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = pi[i * 3] * w[0] + pi[i * 3 + 1] * w[1] + pi[i * 3 + 2] * w[2];
    M3 m = p;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i * 3 + j] *= s[j];
    return m;
}

// Bradford adaptation of XYZ from one white to another.
M3 Adaptation(const Chromaticities& from, const Chromaticities& to)
{
    const M3 bradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135, 0.0367, 0.0389, -0.0685, 1.0296};
    const auto ws = XYZ(from.wx, from.wy), wd = XYZ(to.wx, to.wy);
    double cs[3], cd[3];
    for (int i = 0; i < 3; ++i) {
        cs[i] = bradford[i * 3] * ws[0] + bradford[i * 3 + 1] * ws[1] + bradford[i * 3 + 2] * ws[2];
        cd[i] = bradford[i * 3] * wd[0] + bradford[i * 3 + 1] * wd[1] + bradford[i * 3 + 2] * wd[2];
    }
    // Scales each cone response by target white over source white. Equal whites give ratios of 1,
    // and the result is then the identity up to rounding.
    const M3 scale{cd[0] / cs[0], 0, 0, 0, cd[1] / cs[1], 0, 0, 0, cd[2] / cs[2]};
    return Mul(Inverse(bradford), Mul(scale, bradford));
}

}  // namespace

int ColorPrimariesCodePoint(const std::string& name)
{
    static const std::unordered_map<std::string, int> table = {
        {"ITU_R_709_2", 1}, {"EBU_3213", 5}, {"SMPTE_C", 6}, {"ITU_R_2020", 9}, {"DCI_P3", 11}, {"P3_D65", 12}};
    return CodePoint(table, name);
}

int TransferFunctionCodePoint(const std::string& name)
{
    static const std::unordered_map<std::string, int> table = {
        {"ITU_R_709_2", 1}, {"SMPTE_240M_1995", 7}, {"Linear", 8}, {"IEC_sRGB", 13},
        {"ITU_R_2020", 14}, {"SMPTE_ST_2084_PQ", 16}, {"ITU_R_2100_HLG", 18}};
    return CodePoint(table, name);
}

int YCbCrMatrixCodePoint(const std::string& name)
{
    static const std::unordered_map<std::string, int> table = {
        {"ITU_R_709_2", 1}, {"ITU_R_601_4", 6}, {"SMPTE_240M_1995", 7}, {"ITU_R_2020", 9}};
    return CodePoint(table, name);
}

// Not a strict inverse of ColorPrimariesCodePoint: 6 and 7 share a name, so 7 comes back as 6.
std::string ColorPrimariesName(int codePoint)
{
    static const std::unordered_map<int, std::string> table = {
        {1, "ITU_R_709_2"}, {5, "EBU_3213"}, {6, "SMPTE_C"}, {7, "SMPTE_C"},
        {9, "ITU_R_2020"},  {11, "DCI_P3"},  {12, "P3_D65"}};
    return NameOf(table, codePoint);
}

// Codes that share a curve share a name, so a round trip through the name turns 6 into 1 and 15
// into 14.
std::string TransferFunctionName(int codePoint)
{
    static const std::unordered_map<int, std::string> table = {
        {1, "ITU_R_709_2"}, {6, "ITU_R_709_2"}, {7, "SMPTE_240M_1995"}, {8, "Linear"}, {13, "IEC_sRGB"},
        {14, "ITU_R_2020"}, {15, "ITU_R_2020"}, {16, "SMPTE_ST_2084_PQ"}, {18, "ITU_R_2100_HLG"}};
    return NameOf(table, codePoint);
}

std::string YCbCrMatrixName(int codePoint)
{
    static const std::unordered_map<int, std::string> table = {
        {1, "ITU_R_709_2"}, {5, "ITU_R_601_4"}, {6, "ITU_R_601_4"}, {7, "SMPTE_240M_1995"}, {9, "ITU_R_2020"}};
    return NameOf(table, codePoint);
}

std::optional<RGBColorSpace> RGBColorSpace::FromCodePoints(int primaries, int transfer)
{
    Chromaticities c;
    if (!PrimariesOf(primaries, c) || !TransferKnown(transfer))
        return std::nullopt;
    return RGBColorSpace{primaries, transfer};
}

// A missing or unknown name becomes 2, which neither check accepts, so the result is then empty.
std::optional<RGBColorSpace> RGBColorSpace::FromNames(const std::string& primaries, const std::string& transfer)
{
    return FromCodePoints(ColorPrimariesCodePoint(primaries), TransferFunctionCodePoint(transfer));
}

// Both spaces must have primaries that PrimariesOf knows, which FromCodePoints guarantees. The
// product reads from right to left: source RGB to XYZ, adaptation, XYZ to target RGB.
ColorConversion::ColorConversion(const RGBColorSpace& from, const RGBColorSpace& to) : m_from(from), m_to(to)
{
    Chromaticities cf, ct;
    PrimariesOf(from.primaries, cf);
    PrimariesOf(to.primaries, ct);
    const M3 m = Mul(Inverse(RGBToXYZ(ct)), Mul(Adaptation(cf, ct), RGBToXYZ(cf)));
    bool identity = true;
    for (int i = 0; i < 9; ++i) {
        m_matrix[i] = static_cast<float>(m[i]);
        // Indices 0, 4 and 8 are the diagonal. The tolerance absorbs the rounding left by
        // multiplying a matrix with its own inverse.
        identity = identity && std::fabs(m[i] - (i % 4 == 0 ? 1.0 : 0.0)) < 1e-6;
    }
    // Different codes can mean the same curve, such as 1 and 14, so the curves are also compared
    // at a mid value and at a dark one near the linear segment.
    const bool sameCurve = from.transfer == to.transfer || (Encode(from.transfer, 0.5f) == Encode(to.transfer, 0.5f) &&
                                                            Encode(from.transfer, 0.01f) == Encode(to.transfer, 0.01f));
    m_identity = identity && sameCurve;
}

void ColorConversion::Apply(float* rgb) const
{
    if (m_identity)
        return;
    // All three channels are decoded before the first is written, since the conversion is in place
    // and each output mixes all inputs.
    const float r = Decode(m_from.transfer, rgb[0]), g = Decode(m_from.transfer, rgb[1]),
                b = Decode(m_from.transfer, rgb[2]);
    for (int i = 0; i < 3; ++i)
        rgb[i] = Encode(m_to.transfer, m_matrix[i * 3] * r + m_matrix[i * 3 + 1] * g + m_matrix[i * 3 + 2] * b);
}

void ColorConversion::Apply(Metal::MetalTexture& texture) const
{
    if (m_identity)
        return;
    for (uint32_t y = 0; y < texture.GetHeight(); ++y) {
        float* row = texture.Row(y);
        // Pixels are four floats wide, and the fourth is not touched.
        for (uint32_t x = 0; x < texture.GetWidth(); ++x)
            Apply(row + 4 * x);
    }
    texture.Store();
}

}  // namespace Tavrin::Proc
