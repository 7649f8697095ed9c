#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "SwitchOperator": the input named "case_" and the
// integer "switch" (case_2), or "default" when there is no such input.
class VQmtSwitchBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtSwitchBOF() {}
    ~VQmtSwitchBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
