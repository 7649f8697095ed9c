#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "MultiplyDistOp": the distance "X" in metres times
// "Y"; an "X" that is no distance counts as 0.
class VQmtMultiplyDistBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtMultiplyDistBOF() {}
    ~VQmtMultiplyDistBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
