#pragma once

#include "scene/shading/VQmtBindingOperator.h"

// Binding-operator function "SphericalToCartesian": the point of radius "rho",
// azimuth "theta" and polar angle "phi" (radians), for a Y-up or a Z-up
// scene as "YUp" says.
class VQmtSphericalToCartesianBOF : public VQmtBindingOperator::Function
{
public:
    static const char* const FunctionName;

    VQmtSphericalToCartesianBOF() {}
    ~VQmtSphericalToCartesianBOF() override {}

    bool Evaluate(const VQmtBindingOperator* op, const VQmtObject* target, EQmtType* resultType,
                  void** result) const override;
};
