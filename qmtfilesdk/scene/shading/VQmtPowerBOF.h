#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "PowerOp": X raised to the power Y, computed in
// double precision.
class VQmtPowerBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtPowerBOF() {}
    ~VQmtPowerBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
