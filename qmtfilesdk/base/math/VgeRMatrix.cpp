/*
 * Builds a pure rotation: nine computed elements, with all others reset to identity.
 */
#include "base/math/VgeRMatrix.h"

#include "base/math/VmKernels.h"

VgeRMatrix::VgeRMatrix(VgeRVector const& r)
{
    VmVXYZtoR(mData, r.Data());
    mData[3] = mData[7] = mData[11] = 0.0;
    mData[12] = mData[13] = mData[14] = 0.0;
    mData[15] = 1.0;
}
