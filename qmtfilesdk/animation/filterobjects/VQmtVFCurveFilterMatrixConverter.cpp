/*
 * Wraps the matrix converter and translates between the two matrix types at its boundary. Each
 * matrix accessor copies the caller's matrix into a local VgeAMatrix, calls the filter with that,
 * and the getters then copy the result back.
 */
#include "animation/filterobjects/VQmtVFCurveFilterMatrixConverter.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtVFCurveFilterMatrixConverter)

VQmtVFCurveFilterMatrixConverter::VQmtVFCurveFilterMatrixConverter(VQmtSdkManager& manager, const char* name)
    : VQmtVFCurveFilters(manager, name), mFilter(new VFCurveFilterMatrixConverter())
{
}

VQmtVFCurveFilterMatrixConverter::~VQmtVFCurveFilterMatrixConverter() {}

void VQmtVFCurveFilterMatrixConverter::Destruct(bool recursive, bool dependents)
{
    delete mFilter;
    mFilter = nullptr;
    VQmtVFCurveFilters::Destruct(recursive, dependents);
}

int VQmtVFCurveFilterMatrixConverter::Compare(VQmtObject* /*other*/, eQmtCompare /*mode*/)
{
    return 0;
}

namespace {
void ToMatrix(VQmtXMatrix& from, VgeAMatrix& to)
{
    const double* data = static_cast<double*>(from);
    for (int i = 0; i < 16; ++i)
        to.mData[i] = data[i];
}

// Writes twelve of the sixteen elements. Indices 3, 7, 11 and 15 are left out, so the target keeps
// what it held there: if to[15] was 1 before the call, it is still 1 afterwards, whatever from
// holds.
void FromMatrix(const VgeAMatrix& from, VQmtXMatrix& to)
{
    double* data = static_cast<double*>(to);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14})
        data[i] = from.mData[i];
}
} // namespace

void VQmtVFCurveFilterMatrixConverter::GetSourceMatrix(EMatrixID id, VQmtXMatrix& matrix)
{
    VgeAMatrix m;
    // Gives m defined contents before the filter sees it.
    ToMatrix(matrix, m);
    mFilter->GetSourceMatrix(id, m);
    FromMatrix(m, matrix);
}

void VQmtVFCurveFilterMatrixConverter::SetSourceMatrix(EMatrixID id, VQmtXMatrix& matrix)
{
    VgeAMatrix m;
    ToMatrix(matrix, m);
    // The filter receives the local copy, and nothing is copied back, so the caller's matrix stays
    // as it was.
    mFilter->SetSourceMatrix(id, m);
}

void VQmtVFCurveFilterMatrixConverter::GetDestMatrix(EMatrixID id, VQmtXMatrix& matrix)
{
    VgeAMatrix m;
    ToMatrix(matrix, m);
    mFilter->GetDestMatrix(id, m);
    FromMatrix(m, matrix);
}

void VQmtVFCurveFilterMatrixConverter::SetDestMatrix(EMatrixID id, VQmtXMatrix& matrix)
{
    VgeAMatrix m;
    ToMatrix(matrix, m);
    mFilter->SetDestMatrix(id, m);
}
