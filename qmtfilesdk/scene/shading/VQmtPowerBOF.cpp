/*
 * Raises one input to the power of another through CombineXY, whose callback returns the float
 * result.
 */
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
    return qmtbof::CombineXY(*op, *target, resultType, result, [](const qmtbof::Input& x, const qmtbof::Input& y) {
        // Only the result is narrowed to float: 2 and 3 give 8, while a negative X with a
        // fractional Y gives NaN.
        return static_cast<float>(std::pow(static_cast<double>(x.AsFloat()), static_cast<double>(y.AsFloat())));
    });
}
