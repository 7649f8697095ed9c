#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "TRSToMatrix": the affine matrix of the vectors "T",
// "R" (Euler XYZ, degrees) and "S".
class VQmtTRSToMatrixBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtTRSToMatrixBOF() {}
    ~VQmtTRSToMatrixBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
