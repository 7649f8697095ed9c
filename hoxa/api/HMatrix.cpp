/*
 * Implements the arithmetic of a 4x4 matrix on a plain array of doubles. A new matrix starts as
 * the identity, which the static identity constant and the singular case of inverse both depend
 * on. Products, transposes and inverses are built in a separate result, so their operands stay
 * unchanged. inverse and det4x4 both eliminate column by column with row swaps, each on its own
 * working copy.
 */
#include "api/HMatrix.h"

#include <cmath>
#include <cstring>

const HMatrix HMatrix::identity;

HMatrix::HMatrix()
{
    setToIdentity();
}

HMatrix::HMatrix(const double m[4][4])
{
    // The size is taken from the member because the parameter m is really a pointer, whose sizeof
    // would be that of a pointer.
    std::memcpy(matrix, m, sizeof matrix);
}

double HMatrix::operator()(unsigned int row, unsigned int col) const
{
    return (row < 4 && col < 4) ? matrix[row][col] : 0.0;
}

double& HMatrix::operator()(unsigned int row, unsigned int col)
{
    if (row < 4 && col < 4) {
        return matrix[row][col];
    }
    // An index out of range still needs something to refer to. The scratch value is zeroed on each
    // such access, so an earlier stray write is not read back, and the matrix itself never
    // changes.
    mScratch = 0.0;
    return mScratch;
}

HStatus HMatrix::get(double out[4][4]) const
{
    std::memcpy(out, matrix, sizeof matrix);
    return HStatus::kSuccess;
}

HMatrix HMatrix::operator*(const HMatrix& o) const
{
    HMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) {
                s += matrix[i][k] * o.matrix[k][j];
            }
            r.matrix[i][j] = s;
        }
    }
    return r;
}

// The product is complete before it is assigned, so m *= m works.
HMatrix& HMatrix::operator*=(const HMatrix& o)
{
    *this = *this * o;
    return *this;
}

bool HMatrix::operator==(const HMatrix& o) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Exact comparison, with no tolerance; isEquivalent is the one that allows for
            // rounding.
            if (matrix[i][j] != o.matrix[i][j]) {
                return false;
            }
        }
    }
    return true;
}

bool HMatrix::isEquivalent(const HMatrix& o, double t) const
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Compared element by element; a difference exactly equal to the tolerance still
            // passes.
            if (std::fabs(matrix[i][j] - o.matrix[i][j]) > t) {
                return false;
            }
        }
    }
    return true;
}

HMatrix HMatrix::transpose() const
{
    HMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.matrix[i][j] = matrix[j][i];
        }
    }
    return r;
}

HMatrix HMatrix::inverse() const
{
    // Gauss-Jordan elimination with partial pivoting.
    double a[4][8];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            a[i][j] = matrix[i][j];
            // The right half starts as the identity and receives the same row operations as the
            // left, so it holds the inverse once the left has become the identity.
            a[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            // Choosing the largest entry at or below the diagonal avoids dividing by a zero or
            // tiny pivot while a better row exists.
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (std::fabs(a[pivot][c]) < 1e-300) {
            return HMatrix();
        }
        if (pivot != c) {
            for (int j = 0; j < 8; ++j) {
                double t = a[c][j];
                a[c][j] = a[pivot][j];
                a[pivot][j] = t;
            }
        }
        // Copied first, because the loop overwrites a[c][c] itself.
        double d = a[c][c];
        for (int j = 0; j < 8; ++j) {
            a[c][j] /= d;
        }
        // Clears the column above the diagonal as well as below, so no back substitution is
        // needed. For diag(2, 4, 5, 1) the right half ends as diag(0.5, 0.25, 0.2, 1).
        for (int r = 0; r < 4; ++r) {
            if (r != c) {
                double f = a[r][c];
                for (int j = 0; j < 8; ++j) {
                    a[r][j] -= f * a[c][j];
                }
            }
        }
    }
    HMatrix r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.matrix[i][j] = a[i][j + 4];
        }
    }
    return r;
}

double HMatrix::det4x4() const
{
    double a[4][4];
    // Elimination destroys its input, so it runs on a copy.
    std::memcpy(a, matrix, sizeof a);
    double det = 1.0;
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r) {
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) {
                pivot = r;
            }
        }
        if (a[pivot][c] == 0.0) {
            return 0.0;
        }
        if (pivot != c) {
            for (int j = 0; j < 4; ++j) {
                double t = a[c][j];
                a[c][j] = a[pivot][j];
                a[pivot][j] = t;
            }
            // Swapping two rows flips the sign. The identity with rows 0 and 1 exchanged needs one
            // swap, its pivots multiply to 1, and the result is -1.
            det = -det;
        }
        det *= a[c][c];
        for (int r = c + 1; r < 4; ++r) {
            double f = a[r][c] / a[c][c];
            // Starts at column c, as the entries to its left are already eliminated.
            for (int j = c; j < 4; ++j) {
                a[r][j] -= f * a[c][j];
            }
        }
    }
    return det;
}

HMatrix& HMatrix::setToIdentity()
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            matrix[i][j] = i == j ? 1.0 : 0.0;
        }
    }
    return *this;
}
