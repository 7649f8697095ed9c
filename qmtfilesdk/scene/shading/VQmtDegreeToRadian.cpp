#include "scene/shading/VQmtDegreeToRadian.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtDegreeToRadian::FunctionName = "DegreeToRadian";

bool VQmtDegreeToRadian::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                  void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    return qmtbof::FromX(*op, *target, resultType, result, [](const qmtbof::Input& x, EQmtType* type, void** value) {
        return qmtbof::ProduceFloat(static_cast<float>(x.AsFloat() * qmtbof::kDegreesToRadians), type, value);
    });
}
