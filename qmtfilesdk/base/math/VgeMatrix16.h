#pragma once

// Storage shared by the kernel matrices: 16 doubles in row order, element
// [i][j] at index 4*i + j. Rows 0..2 are the images of the X, Y and Z axes,
// row 3 the translation; points are row vectors.
struct VgeMatrix16
{
    double mData[16];

    VgeMatrix16() { SetIdentity16(); }

    void SetIdentity16()
    {
        for (int i = 0; i < 16; ++i) {
            mData[i] = (i % 5 == 0) ? 1.0 : 0.0;
        }
    }

    // A[i][j] for row i and column j.
    double* operator[](int row) { return mData + 4 * row; }
    double const* operator[](int row) const { return mData + 4 * row; }

    double* Data() { return mData; }
    double const* Data() const { return mData; }
    operator double*() { return mData; }
    operator double const*() const { return mData; }
};
