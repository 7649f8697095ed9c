/*
 * Both constructors write over the identity set by the base class, so column 3 stays (0, 0, 0, 1).
 */
#include "base/math/VgeAMatrix.h"

#include "base/math/VmKernels.h"

VgeAMatrix::VgeAMatrix(VgeRVector const& r)
{
    VmVXYZtoR(mData, r.Data());
}

VgeAMatrix::VgeAMatrix(VgeTVector const& t, VgeRVector const& r, VgeSVector const& s)
{
    VmVXYZtoR(mData, r.Data());
    // Scaling row i as a whole makes S act before R.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            (*this)[i][j] *= s[i];
        }
    }
    mData[12] = t[0];
    mData[13] = t[1];
    mData[14] = t[2];
}
