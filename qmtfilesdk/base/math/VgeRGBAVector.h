#pragma once

// A colour with alpha: red, green, blue, alpha.
struct VgeRGBAVector
{
    double mData[4];

    VgeRGBAVector() : mData{0.0, 0.0, 0.0, 0.0} {}
    VgeRGBAVector(double pRed, double pGreen, double pBlue, double pAlpha) : mData{pRed, pGreen, pBlue, pAlpha} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
};
