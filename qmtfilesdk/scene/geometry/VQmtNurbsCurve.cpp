/*
 * Keeps the knot vector of a NURBS curve in step with control points that live in the geometry
 * base. The knot count follows from point count, form and order, so the order has to be set before
 * InitControlPoints, which stores the form, makes the points and then sizes the knots. The order
 * and form setters change the computed count without touching the array, so mKnotAllocated records
 * what the array really holds. The knot tests and the copy go by that number before they read.
 */
#include "scene/geometry/VQmtNurbsCurve.h"
#include "base/core/QmtSdkMemory.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/ControlPointWeights.h"

#include <new>

QMT_OBJECT_IMPLEMENT(VQmtNurbsCurve)

VQmtNurbsCurve::VQmtNurbsCurve(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mIsRational(true), mKnotVector(nullptr), mKnotAllocated(0), mType(eOPEN), mOrder(-1),
      mDimension(e3D)
{
}

VQmtNurbsCurve::~VQmtNurbsCurve()
{
    FreeKnots();
}

void VQmtNurbsCurve::Destruct(bool recursive, bool dependents)
{
    // FreeKnots leaves a null pointer behind, so the destructor's later call deletes null, which
    // does nothing.
    Reset();
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtNurbsCurve::GetAttributeType() const
{
    return eNurbsCurve;
}

VString VQmtNurbsCurve::GetTypeName() const
{
    return VString("NurbsCurve");
}

VStringList VQmtNurbsCurve::GetTypeFlags() const
{
    return VStringList();
}

int VQmtNurbsCurve::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtGeometry::Compare(other, mode);
    return 0;
}

void VQmtNurbsCurve::FreeKnots()
{
    delete[] mKnotVector;
    mKnotVector = nullptr;
    mKnotAllocated = 0;
}

void VQmtNurbsCurve::AllocateKnots()
{
    FreeKnots();
    const int count = GetKnotCount();
    if (count <= 0) {
        return;
    }
    mKnotVector = new (std::nothrow) double[count]();
    if (mKnotVector == nullptr)
        QmtSdkNoteAllocationFailure();
    // A failed allocation leaves size 0 beside the null pointer, so KnotsAreComplete answers false
    // and the knot tests read nothing.
    mKnotAllocated = mKnotVector != nullptr ? count : 0;
}

bool VQmtNurbsCurve::KnotsAreComplete() const
{
    // With 4 points, open form and order 4 the array holds 8 knots; a later SetOrder(5) raises the
    // computed count to 9, and this test then fails.
    return mKnotVector != nullptr && GetKnotCount() <= mKnotAllocated;
}

void VQmtNurbsCurve::InitControlPoints(int count, EType form)
{
    mType = form;
    // The points come first because GetKnotCount, used by AllocateKnots, reads their number.
    VQmtGeometryBase::InitControlPoints(count);
    AllocateKnots();
}

int VQmtNurbsCurve::GetKnotCount() const
{
    const int count = GetControlPointsCount();
    // For 4 points and order 4 this gives 11 knots periodic, 9 closed and 8 open.
    switch (mType) {
    case ePERIODIC:
        return count + 2 * mOrder - 1;
    case eCLOSED:
        return count + mOrder + 1;
    default:
        return count + mOrder;
    }
}

int VQmtNurbsCurve::GetSpanCount() const
{
    const int count = GetControlPointsCount();
    if (count <= 0) {
        return -1;
    }
    // For 6 points and order 4 this gives 6 spans periodic, 4 closed and 3 open.
    switch (mType) {
    case ePERIODIC:
        return count;
    case eCLOSED:
        return count - mOrder + 2;
    default:
        return count - mOrder + 1;
    }
}

bool VQmtNurbsCurve::IsRational()
{
    return HasRationalWeight(GetControlPoints(), GetControlPointsCount());
}

bool VQmtNurbsCurve::FullMultiplicity()
{
    const int count = GetKnotCount();
    const int order = mOrder;
    // An order above the knot count would send the loops below outside the array.
    if (count <= 0 || order <= 0 || !KnotsAreComplete() || order > count) {
        return false;
    }
    const double* knots = mKnotVector;
    // Neighbours are compared exactly, without a tolerance. With 8 knots and order 4 this loop
    // checks knots 0 to 3 and the next one checks knots 7 down to 4.
    for (int i = 0; i + 1 < order; ++i) {
        if (!(knots[i] == knots[i + 1])) {
            return false;
        }
    }
    for (int i = count - 1; i > count - order; --i) {
        if (!(knots[i] == knots[i - 1])) {
            return false;
        }
    }
    return true;
}

bool VQmtNurbsCurve::IsBezier()
{
    const int degree = mOrder - 1;
    const int count = GetKnotCount();
    // The first and the last knot are left out, and the rest must split evenly into groups of the
    // degree: 8 knots at order 4 leave 6, which is two groups of 3.
    if (degree <= 0 || count < 2 || (count - 2) % degree != 0 || !KnotsAreComplete()) {
        return false;
    }
    const double* knots = mKnotVector;
    // In that example the groups start at knots 1 and 4. At degree 1 each group is a single knot,
    // so the inner loop has nothing to compare.
    for (int start = 1; start + degree - 1 <= count - 2; start += degree) {
        for (int i = start; i < start + degree - 1; ++i) {
            if (!(knots[i] == knots[i + 1])) {
                return false;
            }
        }
    }
    return true;
}

void VQmtNurbsCurve::Reset()
{
    FreeKnots();
    mOrder = -1;
}

VQmtNurbsCurve& VQmtNurbsCurve::operator=(const VQmtNurbsCurve& source)
{
    if (&source == this) {
        return *this;
    }
    Reset();
    // Order and form must be in place before AllocateKnots, which sizes the array from them.
    mOrder = source.mOrder;
    mDimension = source.mDimension;
    mType = source.mType;
    VQmtGeometryBase::InitControlPoints(source.GetControlPointsCount());
    AllocateKnots();
    if (mKnotVector != nullptr && source.mKnotVector != nullptr) {
        // The source's array may be shorter or longer than its order and form now imply, so the
        // smaller size bounds the copy.
        const int count = mKnotAllocated < source.mKnotAllocated ? mKnotAllocated : source.mKnotAllocated;
        for (int i = 0; i < count; ++i) {
            mKnotVector[i] = source.mKnotVector[i];
        }
    }
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtNurbsCurve::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
