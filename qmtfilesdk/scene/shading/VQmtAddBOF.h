#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "AddOp": X + Y, in single precision.
class VQmtAddBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtAddBOF() {}
    ~VQmtAddBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
