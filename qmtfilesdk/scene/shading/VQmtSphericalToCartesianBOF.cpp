/*
 * Computes a Cartesian point from the inputs "rho", "theta", "phi" and "YUp" and hands it to
 * ProduceDouble3; a null argument or one unusable input makes Evaluate return false before a
 * result is produced.
 */
#include "scene/shading/VQmtSphericalToCartesianBOF.h"

#include "scene/shading/VQmtBindingOperatorInputs.h"

#include <cmath>

const char* const VQmtSphericalToCartesianBOF::FunctionName = "SphericalToCartesian";

bool VQmtSphericalToCartesianBOF::Evaluate(const VQmtBindingOperator* op, const VQmtObject* target,
                                           EQmtType* resultType, void** result) const
{
    if (op == nullptr || target == nullptr || resultType == nullptr || result == nullptr) {
        return false;
    }
    const qmtbof::Input rhoInput(*op, *target, "rho");
    const qmtbof::Input thetaInput(*op, *target, "theta");
    const qmtbof::Input phiInput(*op, *target, "phi");
    const qmtbof::Input yUpInput(*op, *target, "YUp");
    if (!rhoInput.Ok() || !thetaInput.Ok() || !phiInput.Ok() || !yUpInput.Ok()) {
        return false;
    }
    const double rho = rhoInput.AsFloat();
    const double theta = thetaInput.AsFloat();
    const double phi = phiInput.AsFloat();
    const double x = rho * std::sin(phi) * std::cos(theta);
    // Y-up is the Z-up point (x, y, z) turned into (x, z, -y). With rho 2 and both angles at 90
    // degrees, Z-up gives about (0, 2, 0) and Y-up about (0, 0, -2).
    const qmtVectorTemplate3<double> point =
        yUpInput.AsBoolean()
            ? qmtVectorTemplate3<double>(x, rho * std::cos(phi), -rho * std::sin(phi) * std::sin(theta))
            : qmtVectorTemplate3<double>(x, rho * std::sin(phi) * std::sin(theta), rho * std::cos(phi));
    return qmtbof::ProduceDouble3(point, resultType, result);
}
