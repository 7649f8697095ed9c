#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "IsSceneYUp": whether the scene that the target
// belongs to is not Z-up; fails outside a scene.
class VQmtIsYup : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtIsYup() {}
    ~VQmtIsYup() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
