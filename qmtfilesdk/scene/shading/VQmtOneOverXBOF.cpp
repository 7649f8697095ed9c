/*
 * Computes a reciprocal by giving FromX a callback that turns the input it reads into a float
 * result.
 */
#include "scene/shading/VQmtOneOverXBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtOneOverXBOF::FunctionName = "OneOverXOp";

bool VQmtOneOverXBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                               void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    return qmtbof::FromX(*op, *target, resultType, result, [](const qmtbof::Input& x, EQmtType* type, void** value) {
        // There is no test for 0: an X of 4 gives 0.25, and in IEEE arithmetic a negative zero
        // gives negative infinity.
        return qmtbof::ProduceFloat(1.0f / x.AsFloat(), type, value);
    });
}
