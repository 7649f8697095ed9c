#pragma once

#include "base/containers/VArrayTemplate.h"
#include "base/time/VTime.h"

class VFCurveNode;

// Combination of animation-layer values by the layer type of a layer node:
// sum (none and additive), product (multiplicative), Euler XYZ composition
// and quaternion product. Value arrays hold one entry per channel (four at
// most: X, Y, Z and the quaternion's W).

// out = accumulated combined with layer by the node's layer type; out may be
// the accumulated array itself. Other layer types leave out untouched.
void AddValuesAlongLayerType(VFCurveNode* node, double* out, double* accumulated, double* layer);
void AddValuesAlongLayerType_VFCL_ADD(VFCurveNode* node, double* out, double* accumulated, double* layer);
void AddValuesAlongLayerType_VFCL_MULT(VFCurveNode* node, double* out, double* accumulated, double* layer);
void AddValuesAlongLayerType_VFCL_EULER_XYZ(VFCurveNode* node, double* out, double* accumulated, double* layer);
void AddValuesAlongLayerType_VFCL_QUAT(VFCurveNode* node, double* out, double* accumulated, double* layer);

// out = the values that undo values under the node's layer type.
void InverseValuesAlongLayerType(VFCurveNode* node, double* out, double* values);

// Adds the node's layer and every following layer of its chain (or only the
// listed layer ids, ascending) at the time to the accumulated values.
void VFCurve_CandidateEvaluateInLayersRecursive(VFCurveNode* node, double* accumulated, VTime time,
                                                VArrayTemplate<int>* layerIds, int position, int* lastIndex);

// Euler XYZ angles of the shortest rotation turning the direction from the
// origin to the first point into the direction to the second one; 1.
int AxisAlignmentInEulerAngle(double* origin, double* first, double* second, double* angles);

// Euler XYZ angles (degrees) of a rotation acting on column vectors.
void VFCurve_EulerFromColumnMatrix(const double c[3][3], double* angles);
// Rotation Rz * Ry * Rx of Euler XYZ angles in degrees, on column vectors.
void VFCurve_ColumnMatrixFromEuler(const double* angles, double c[3][3]);
