#include "scene/shading/VQmtSpotDistributionChooserBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

const char* const VQmtSpotDistributionChooserBOF::FunctionName = "SpotDistributionChooser";

bool VQmtSpotDistributionChooserBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                                               void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input x(*op, *target, "X");
    if (!x.Ok()) {
        return false;
    }
    const int value = x.AsInteger();
    return qmtbof::ProduceInt(value == 1 ? 4 : value, resultType, result);
}
