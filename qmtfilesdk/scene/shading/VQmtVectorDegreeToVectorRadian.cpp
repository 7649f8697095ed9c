#include "scene/shading/VQmtVectorDegreeToVectorRadian.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtVectorDegreeToVectorRadian::FunctionName = "VectorDegreeToVectorRadian";

bool VQmtVectorDegreeToVectorRadian::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                               void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input x(*op, *target, "X");
    if (!x.Ok()) {
        return false;
    }
    const qmtVectorTemplate3<double> v = x.AsVector();
    const qmtVectorTemplate3<double> radians(v[0] * qmtbof::kDegreesToRadians, v[1] * qmtbof::kDegreesToRadians,
                                             v[2] * qmtbof::kDegreesToRadians);
    return qmtbof::ProduceDouble3(radians, resultType, result);
}
