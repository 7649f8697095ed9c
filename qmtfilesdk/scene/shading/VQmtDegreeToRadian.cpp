#include "scene/shading/VQmtDegreeToRadian.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtDegreeToRadian::FunctionName = "DegreeToRadian";

bool VQmtDegreeToRadian::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                   void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input x(*op, *target, "X");
    if (!x.Ok()) {
        return false;
    }
    return qmtbof::ProduceFloat(static_cast<float>(x.AsFloat() * qmtbof::kDegreesToRadians), resultType, result);
}
