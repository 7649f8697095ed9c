#pragma once

#include "api/HStatus.h"

// A 4x4 matrix of doubles. Points are row vectors: p' = p * M, the
// translation is row 3, and A * B applies A first.
class HMatrix
{
public:
    HMatrix();
    explicit HMatrix(const double m[4][4]);

    double operator()(unsigned int row, unsigned int col) const;
    double& operator()(unsigned int row, unsigned int col);
    HStatus get(double out[4][4]) const;
    HMatrix operator*(const HMatrix& other) const;
    HMatrix& operator*=(const HMatrix& other);
    bool operator==(const HMatrix& other) const;
    bool operator!=(const HMatrix& other) const { return !(*this == other); }
    bool isEquivalent(const HMatrix& other, double tolerance = 1.0e-10) const;
    HMatrix transpose() const;
    // The inverse; the identity for a singular matrix.
    HMatrix inverse() const;
    double det4x4() const;
    HMatrix& setToIdentity();

    static const HMatrix identity;

    double matrix[4][4];

private:
    double mScratch = 0.0;
};
