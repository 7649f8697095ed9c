/*
 * Multiplies two operator inputs, the first read as a length in metres, and passes the product to
 * ProduceFloat.
 */
#include "scene/shading/VQmtMultiplyDistBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtMultiplyDistBOF::FunctionName = "MultiplyDistOp";

bool VQmtMultiplyDistBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                    void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input x(*op, *target, "X");
    const qmtbof::Input y(*op, *target, "Y");
    if (!x.Ok() || !y.Ok()) {
        return false;
    }
    // The metres are narrowed to float before the multiplication, so 2.5 metres times 4 gives 10
    // in single precision.
    return qmtbof::ProduceFloat(static_cast<float>(x.AsMetres()) * y.AsFloat(), resultType, result);
}
