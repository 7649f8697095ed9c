/*
 * Passes the integer input X through as the result, except that 1 becomes 4; the lambda handed to
 * FromX does the mapping.
 */
#include "scene/shading/VQmtSpotDistributionChooserBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtSpotDistributionChooserBOF::FunctionName = "SpotDistributionChooser";

bool VQmtSpotDistributionChooserBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target,
                                              EQmtType* resultType, void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    return qmtbof::FromX(*op, *target, resultType, result, [](const qmtbof::Input& x, EQmtType* type, void** value) {
        const int number = x.AsInteger();
        // 0 stays 0 and 4 stays 4, so inputs 1 and 4 give the same result.
        return qmtbof::ProduceInt(number == 1 ? 4 : number, type, value);
    });
}
