#pragma once

// Continuity of Euler triples (degrees, indexed X, Y, Z): brings a triple to
// the equivalent one, for a rotation order code 0 to 11, nearest a previous
// triple, by whole turns or the (a + 180, 180 - b, c + 180) ambiguity, and
// splits the outer angles evenly around the previous triple at the gimbal
// angles 90 and 270 of the middle axis.
void VFCurve_NearestEulerEquivalent(double* current, const double* previous, int rotationOrder);

// Whole number nearest x: its integer part, plus or minus 1 when the fraction
// exceeds one half.
double VFCurve_NearestWholeNumber(double x);

// A temporary rotation channel "R" (Euler layer type) whose children "X", "Y"
// and "Z" hold three given curves without owning them; the curves are
// detached again when the channel goes.
class VFCurveNode;
class VFCurve;
class VFCurveTemporaryRotationNode
{
public:
    VFCurveTemporaryRotationNode(VFCurve** curves, int rotationOrder);
    ~VFCurveTemporaryRotationNode();
    VFCurveTemporaryRotationNode(const VFCurveTemporaryRotationNode&) = delete;
    VFCurveTemporaryRotationNode& operator=(const VFCurveTemporaryRotationNode&) = delete;

    VFCurveNode& Get() { return *mNode; }

private:
    VFCurveNode* mNode;
};
