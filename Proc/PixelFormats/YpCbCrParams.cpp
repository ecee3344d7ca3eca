/*
 * Derives both colour matrices from three luma weights looked up by matrix name. The compact forms
 * hold the distinct factors, and the Float3x3 overloads spread them into the columns that the
 * pixel loops index.
 */
#include "Proc/PixelFormats/YpCbCrParams.h"

#include "Proc/PixelFormats/PixelBuffer.h"

#include <unordered_map>

namespace Tavrin::Proc {

namespace {

const YCbCrCoefficients g_BT709Coefficients{0.2126f, 0.7152f, 0.0722f};

// The weights of each entry sum to 1, so white gets Y' = 1 and grey gets no chroma.
const std::unordered_map<std::string, YCbCrCoefficients> g_YCbCrCoefficients = {
    {CV::kYCbCrMatrix_ITU_R_601_4, {0.299f, 0.587f, 0.114f}},
    {CV::kYCbCrMatrix_ITU_R_709_2, g_BT709Coefficients},
    {CV::kYCbCrMatrix_SMPTE_240M_1995, {0.212f, 0.701f, 0.087f}},
    {CV::kYCbCrMatrix_ITU_R_2020, {0.2627f, 0.678f, 0.0593f}},
};

}  // namespace

YCbCrCoefficients GetYCbCrCoefficients(const std::string& matrixName)
{
    auto it = g_YCbCrCoefficients.find(matrixName);
    return it == g_YCbCrCoefficients.end() ? g_BT709Coefficients : it->second;
}

void GetRGBToYpPbPrMatrix(const std::string& matrixName, ARGBToYpCbCrMatrix& m)
{
    const auto [kr, kg, kb] = GetYCbCrCoefficients(matrixName);
    // Filled by position, so it depends on the field order of the struct. Blue in Pb and red in Pr
    // share the factor 0.5.
    m = {kr, kg, kb, -0.5f * kr / (1 - kb), -0.5f * kg / (1 - kb), 0.5f, -0.5f * kg / (1 - kr), -0.5f * kb / (1 - kr)};
}

void GetYpPbPrToRGBMatrix(const std::string& matrixName, YpCbCrToARGBMatrix& m)
{
    const auto [kr, kg, kb] = GetYCbCrCoefficients(matrixName);
    // The exact inverse; for BT.709 red takes 2 * (1 - 0.2126) = 1.5748 of Pr.
    m = {1.0f, 2 * (1 - kr), -2 * kr * (1 - kr) / kg, -2 * kb * (1 - kb) / kg, 2 * (1 - kb)};
}

void GetRGBToYpPbPrMatrix(const std::string& matrixName, Float3x3& m)
{
    ARGBToYpCbCrMatrix f;
    GetRGBToYpPbPrMatrix(matrixName, f);
    m[0] = {f.R_Yp, f.R_Cb, f.B_Cb_R_Cr, 0};
    m[1] = {f.G_Yp, f.G_Cb, f.G_Cr, 0};
    m[2] = {f.B_Yp, f.B_Cb_R_Cr, f.B_Cr, 0};
}

void GetYpPbPrToRGBMatrix(const std::string& matrixName, Float3x3& m)
{
    YpCbCrToARGBMatrix i;
    GetYpPbPrToRGBMatrix(matrixName, i);
    m[0] = {1, 1, 1, 0};
    m[1] = {0, i.Cb_G, i.Cb_B, 0};
    m[2] = {i.Cr_R, i.Cr_G, 0, 0};
}

}  // namespace Tavrin::Proc
