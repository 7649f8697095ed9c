#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "AssignOp": the value of the input "X" itself.
class VQmtAssignBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtAssignBOF() {}
    ~VQmtAssignBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
