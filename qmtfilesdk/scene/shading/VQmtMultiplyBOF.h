/*
 * Declares a binding-operator function that adds no instance data of its own; Evaluate reports
 * success as a bool and delivers type and value through its output pointers.
 */
#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "MultiplyOp": X * Y, in single precision.
class VQmtMultiplyBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtMultiplyBOF() {}
    ~VQmtMultiplyBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
