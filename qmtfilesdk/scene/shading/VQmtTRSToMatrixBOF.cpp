/*
 * Builds a 4x4 matrix from three vector inputs and returns it as an eQmtDouble44 value. T, R and S
 * are all required: one unusable input ends the evaluation before the matrix is built.
 */
#include "scene/shading/VQmtTRSToMatrixBOF.h"

#include "base/math/VQmtVector4.h"
#include "base/math/VQmtXMatrix.h"
#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtTRSToMatrixBOF::FunctionName = "TRSToMatrix";

bool VQmtTRSToMatrixBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                  void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input t(*op, *target, "T");
    const qmtbof::Input r(*op, *target, "R");
    const qmtbof::Input s(*op, *target, "S");
    if (!t.Ok() || !r.Ok() || !s.Ok()) {
        return false;
    }
    const qmtVectorTemplate3<double> tv = t.AsVector();
    const qmtVectorTemplate3<double> rv = r.AsVector();
    const qmtVectorTemplate3<double> sv = s.AsVector();
    // Three components are read from each input, so the fourth is filled in as 1.0.
    VQmtXMatrix matrix(VQmtVector4(tv[0], tv[1], tv[2], 1.0), VQmtVector4(rv[0], rv[1], rv[2], 1.0),
                       VQmtVector4(sv[0], sv[1], sv[2], 1.0));
    // Copied with the same indices i and j on both sides, so the matrix is not transposed.
    qmtMatrix4x4Storage storage;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            storage[i][j] = matrix.Get(i, j);
        }
    }
    return qmtbof::Produce(eQmtDouble44, storage, resultType, result);
}
