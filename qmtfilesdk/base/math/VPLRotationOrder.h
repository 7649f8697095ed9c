#pragma once

#include "base/math/VgeRVector.h"

struct VgeMatrix16;

// Rotation orders of a node ("RotationOrder" property). Each Euler name lists
// the axes in the order in which they apply.
enum ERotationOrder : int
{
    eEULER_XYZ = 0,
    eEULER_XZY = 1,
    eEULER_YZX = 2,
    eEULER_YXZ = 3,
    eEULER_ZXY = 4,
    eEULER_ZYX = 5,
    eSPHERIC_XYZ = 6
};

// Axes (first, second, third turn) per order code 0..11.
extern const int VmEulerAxis[12][3];

// Converts three angles to a rotation and back for one rotation order. The
// code is twice the ERotationOrder value (0..10 for the Euler orders, 12 for
// "Spheric XYZ"); the odd codes 1..11 are the repeated-axis forms, whose
// third turn is about the first axis again. Codes outside 0..12 behave as
// Euler XYZ.
class VPLRotationOrder
{
public:
    VPLRotationOrder() : mOrder(0) {}
    explicit VPLRotationOrder(int code) : mOrder(code) {}

    void SetOrderCode(int code) { mOrder = code; }
    int GetOrderCode() const { return mOrder; }
    void SetRotationOrder(ERotationOrder order) { mOrder = 2 * static_cast<int>(order); }

    // Writes the rotation part of A (nine elements) from the angles in degrees.
    void V2M(double* A, double const* v) const;
    void V2M(VgeMatrix16& A, VgeRVector const& v) const;
    // Angles in degrees of the pure rotation held in the rotation part of A.
    void M2V(double* v, double const* A) const;
    void M2V(VgeRVector& v, VgeMatrix16 const& A) const;

private:
    int mOrder;
};

// The Euler XYZ matrix of v built through the same axis-table path as the
// other Euler orders (code 0 in the table).
void VPLEulerV2M(double* A, double const* v, int code);
