#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "NodeDirection": the unit direction (x, y, z, 0)
// in which the node connected to the target property that the entry
// "NodeDirection" names points at time 0: its local +X axis (the axis along
// which cameras and lights look) turned by the node's global rotation.
class VQmtNodeDirectionBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtNodeDirectionBOF() {}
    ~VQmtNodeDirectionBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
