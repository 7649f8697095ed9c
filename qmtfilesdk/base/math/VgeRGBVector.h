/*
 * Holds three doubles by value, all 0 by default; indexing does no range check.
 */
#pragma once

// A colour: red, green, blue.
struct VgeRGBVector
{
    double mData[3];

    VgeRGBVector() : mData{0.0, 0.0, 0.0} {}
    VgeRGBVector(double pRed, double pGreen, double pBlue) : mData{pRed, pGreen, pBlue} {}

    double& operator[](int i) { return mData[i]; }
    double const& operator[](int i) const { return mData[i]; }
};
