#include "scene/shading/VQmtPowerBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

#include <cmath>

const char* const VQmtPowerBOF::FunctionName = "PowerOp";

bool VQmtPowerBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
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
    const double value = std::pow(static_cast<double>(x.AsFloat()), static_cast<double>(y.AsFloat()));
    return qmtbof::ProduceFloat(static_cast<float>(value), resultType, result);
}
