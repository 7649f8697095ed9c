/*
 * Computes X minus Y through CombineXY, whose lambda turns the two inputs into one number; null
 * arguments are refused first.
 */
#include "scene/shading/VQmtSubstractBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtSubstractBOF::FunctionName = "SubstractOp";

bool VQmtSubstractBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    // The order counts: X 2 and Y 5 give -3.
    return qmtbof::CombineXY(*op, *target, resultType, result,
                             [](const qmtbof::Input& x, const qmtbof::Input& y) { return x.AsFloat() - y.AsFloat(); });
}
