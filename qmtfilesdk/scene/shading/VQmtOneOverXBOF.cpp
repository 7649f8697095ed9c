#include "scene/shading/VQmtOneOverXBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtOneOverXBOF::FunctionName = "OneOverXOp";

bool VQmtOneOverXBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input x(*op, *target, "X");
    if (!x.Ok()) {
        return false;
    }
    return qmtbof::ProduceFloat(1.0f / x.AsFloat(), resultType, result);
}
