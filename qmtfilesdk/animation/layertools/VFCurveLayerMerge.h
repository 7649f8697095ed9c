#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/time/VTime.h"

class VFCurve;
class VFCurveNode;

// Tools that finish a smart plot and merge stepped layer stacks: constant
// curve merge, tangent breaking against a densely plotted reference, and
// added keys where a curve strays from its reference.

// Most keys the fidelity tools let a curve reach.
constexpr int kVFCURVE_MAX_FIDELITY_KEYS = 1 << 22;

void VFCURVE_ConstantCurveMerge(VFCurveNode* destination, VFCurveNode* source, VTime start, VTime stop);
void VFCURVE_BreakTangents(VFCurveNode* node, VFCurveNode* reference, VTime step, double threshold);
void VFCURVE_BreakTangentAt(int index, VFCurve* curve, VFCurve* reference, VTime step, double threshold);
void VFCURVE_IncreaseFidelity(VFCurveNode* node, VFCurveNode* reference, double tolerance, int divisions,
                              bool breakTangents, VTime step, double threshold, bool keySiblings,
                              VArrayTemplate<VFCurve*>* siblings, VArrayTemplate<VFCurve*>* siblingReferences);
int VFCURVE_IncreaseFidelityRecursive(VTime start, VTime stop, VFCurve* curve, VFCurve* reference, double tolerance,
                                      int divisions, bool breakTangents, VTime step, double threshold, bool keySiblings,
                                      VArrayTemplate<VFCurve*>* siblings, VArrayTemplate<VFCurve*>* siblingReferences);
void VFCURVE_IncreaseFidelityAddKey(VTime time, double value, VFCurve* curve, VFCurve* reference, bool breakTangents,
                                    VTime step, double threshold);
