/*
 * Declares a subtraction that keeps no data members of its own; Evaluate gets operator, target and
 * result slots with each call.
 */
#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "SubstractOp": X - Y, in single precision.
class VQmtSubstractBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtSubstractBOF() {}
    ~VQmtSubstractBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
