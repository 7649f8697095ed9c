#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "NodePosition": the global position (x, y, z, 0)
// at time 0 of the node connected to the target property that the entry
// "NodePosition" names.
class VQmtNodePositionBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtNodePositionBOF() {}
    ~VQmtNodePositionBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
