#pragma once
// Colour matrices between R'G'B' and Y'PbPr, chosen by a buffer's matrix name (H.273 luma
// weights); an unknown or empty name gives BT.709.
#include <array>
#include <string>

namespace Tavrin::Proc {

struct ARGBToYpCbCrMatrix {
    float R_Yp, G_Yp, B_Yp, R_Cb, G_Cb, B_Cb_R_Cr, G_Cr, B_Cr;
};

struct YpCbCrToARGBMatrix {
    float Yp, Cr_R, Cr_G, Cb_G, Cb_B;
};

// Column-major, each column padded to four floats.
using Float3x3 = std::array<std::array<float, 4>, 3>;

struct YCbCrCoefficients {
    float Kr, Kg, Kb;
};

YCbCrCoefficients GetYCbCrCoefficients(const std::string& matrixName);
void GetRGBToYpPbPrMatrix(const std::string& matrixName, ARGBToYpCbCrMatrix& matrix);
void GetYpPbPrToRGBMatrix(const std::string& matrixName, YpCbCrToARGBMatrix& matrix);
void GetRGBToYpPbPrMatrix(const std::string& matrixName, Float3x3& matrix);
void GetYpPbPrToRGBMatrix(const std::string& matrixName, Float3x3& matrix);

}  // namespace Tavrin::Proc
