/*
 * Scales an operator's vector input by one degrees-to-radians factor and hands the result back as
 * three doubles.
 */
#include "scene/shading/VQmtVectorDegreeToVectorRadian.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtVectorDegreeToVectorRadian::FunctionName = "VectorDegreeToVectorRadian";

bool VQmtVectorDegreeToVectorRadian::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target,
                                              EQmtType* resultType, void** result) const
{
    // With a null argument it returns false before op and target are dereferenced, and writes
    // nothing to the outputs.
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    return qmtbof::FromX(*op, *target, resultType, result, [](const qmtbof::Input& x, EQmtType* type, void** value) {
        const qmtVectorTemplate3<double> v = x.AsVector();
        const double k = qmtbof::kDegreesToRadians;
        return qmtbof::ProduceDouble3(qmtVectorTemplate3<double>(v[0] * k, v[1] * k, v[2] * k), type, value);
    });
}
