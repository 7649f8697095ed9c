/*
 * Hands the input "X" straight to the operator's EvaluateEntry, so the type, the new value and a
 * failure reach the caller unchanged, with no conversion.
 */
#include "scene/shading/VQmtAssignBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtAssignBOF::FunctionName = "AssignOp";

bool VQmtAssignBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                             void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    return op->EvaluateEntry(target, "X", resultType, result);
}
