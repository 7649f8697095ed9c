#pragma once

class VFCurve;

// Conversions between auto-tangent parameters, Bezier slopes and TCB
// parameters. toLeft and toRight are the slopes of the segments that end and
// start at a key; the ForKey forms compute them from a curve's key (and give
// 0 for a curve without keys).

void VFCURVE_ComputeToLeftAndToRight(double& toLeft, double& toRight, VFCurve* curve, int index);

void VFCURVE_ComputeLeftBezierFromAuto(double& bezier, double& autoValue, double& toLeft, double& toRight);
void VFCURVE_ComputeRightBezierFromAuto(double& bezier, double& autoValue, double& toLeft, double& toRight);
void VFCURVE_ComputeBezierFromAuto(double& leftBezier, double& rightBezier, double& leftAuto, double& rightAuto,
                                   double& toLeft, double& toRight);

void VFCURVE_ComputeLeftAutoFromBezier(double& autoValue, double& bezier, double& toLeft, double& toRight);
void VFCURVE_ComputeRightAutoFromBezier(double& autoValue, double& bezier, double& toLeft, double& toRight);
void VFCURVE_ComputeAutoFromBezier(double& leftAuto, double& rightAuto, double& leftBezier, double& rightBezier,
                                   double& toLeft, double& toRight);

void VFCURVE_ComputeLeftBezierFromAutoForKey(double& bezier, double& autoValue, VFCurve* curve, int index);
void VFCURVE_ComputeRightBezierFromAutoForKey(double& bezier, double& autoValue, VFCurve* curve, int index);
void VFCURVE_ComputeLeftAutoFromBezierForKey(double& autoValue, double& bezier, VFCurve* curve, int index);
void VFCURVE_ComputeRightAutoFromBezierForKey(double& autoValue, double& bezier, VFCurve* curve, int index);
void VFCURVE_ComputeBezierFromAutoForKey(double& leftBezier, double& rightBezier, double& leftAuto, double& rightAuto,
                                         VFCurve* curve, int index);
void VFCURVE_ComputeAutoFromBezierForKey(double& leftAuto, double& rightAuto, double& leftBezier, double& rightBezier,
                                         VFCurve* curve, int index);

void VFCURVE_ComputeTCBFromBezierForKey(double& tension, double& continuity, double& bias, double leftDerivative,
                                        double rightDerivative, VFCurve* curve, int index);
