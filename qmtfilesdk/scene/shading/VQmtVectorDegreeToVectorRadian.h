#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "VectorDegreeToVectorRadian": each component of the
// vector "X" in radians.
class VQmtVectorDegreeToVectorRadian : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtVectorDegreeToVectorRadian() {}
    ~VQmtVectorDegreeToVectorRadian() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
