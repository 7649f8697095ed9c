#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "DegreeToRadian": the angle "X" in radians, in single
// precision.
class VQmtDegreeToRadian : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtDegreeToRadian() {}
    ~VQmtDegreeToRadian() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
