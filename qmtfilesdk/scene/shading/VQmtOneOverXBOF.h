#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "OneOverXOp": 1 / X in single precision (infinite
// for 0).
class VQmtOneOverXBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtOneOverXBOF() {}
    ~VQmtOneOverXBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
