#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "ConditionalOperator": "ifTrue" when "predicate" reads
// true, else "ifFalse". Without a predicate, "ifFalse" is still evaluated
// into the slots but the call fails.
class VQmtConditionalBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtConditionalBOF() {}
    ~VQmtConditionalBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
