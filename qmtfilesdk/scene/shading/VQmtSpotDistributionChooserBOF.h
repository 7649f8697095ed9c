#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "SpotDistributionChooser": 4 when the integer "X" is
// 1, X otherwise.
class VQmtSpotDistributionChooserBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtSpotDistributionChooserBOF() {}
    ~VQmtSpotDistributionChooserBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
