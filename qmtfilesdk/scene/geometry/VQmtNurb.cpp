/*
 * Implements a NURBS surface whose U and V settings and knots live in mGrid, next to two
 * multiplicity arrays that the object owns. InitControlPoints sizes the control points, the grid
 * and both arrays together, and Reset returns the grid and arrays to their empty state. Assignment
 * builds on both: it resets, allocates to the source's counts and then copies the contents.
 */
#include "scene/geometry/VQmtNurb.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/NurbsArrays.h"

QMT_OBJECT_IMPLEMENT(VQmtNurb)

VQmtNurb::VQmtNurb(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mUMultiplicityVector(nullptr), mVMultiplicityVector(nullptr),
      mUMultiplicityAllocated(0), mVMultiplicityAllocated(0)
{
    // Reset deletes the multiplicity arrays, so the initializer list has to set both pointers to
    // null first.
    Reset();
}

VQmtNurb::~VQmtNurb()
{
    FreeMultiplicities();
}

void VQmtNurb::Destruct(bool recursive, bool dependents)
{
    Reset();
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtNurb::GetAttributeType() const
{
    return eNurb;
}

VString VQmtNurb::GetTypeName() const
{
    return VString("Nurb");
}

VStringList VQmtNurb::GetTypeFlags() const
{
    return VStringList();
}

int VQmtNurb::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

// ---- Knots and spans -------------------------------------------------------------

int VQmtNurb::GetUKnotCount() const
{
    return mGrid.mU.KnotCount();
}

int VQmtNurb::GetVKnotCount() const
{
    return mGrid.mV.KnotCount();
}

int VQmtNurb::GetUSpanCount() const
{
    // Without control points the answer is -1, whatever the grid would report.
    return GetControlPointsCount() <= 0 ? -1 : mGrid.mU.SpanCount();
}

int VQmtNurb::GetVSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : mGrid.mV.SpanCount();
}

// ---- Setters ------------------------------------------------------------------------

void VQmtNurb::SetOrder(unsigned int uOrder, unsigned int vOrder)
{
    mGrid.mU.order = uOrder;
    mGrid.mV.order = vOrder;
}

void VQmtNurb::SetStep(int uStep, int vStep)
{
    mGrid.mU.step = uStep;
    mGrid.mV.step = vStep;
}

void VQmtNurb::InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType)
{
    LimitNurbsGrid(uCount, vCount);
    // One control point per grid position: 4 by 3 gives 12.
    VQmtGeometryBase::InitControlPoints(uCount * vCount);
    mGrid.Allocate(uCount, uType, vCount, vType);
    // The old arrays are released before their pointers are overwritten, so repeated calls do not
    // leak.
    FreeMultiplicities();
    mUMultiplicityVector = AllocateNurbsItems(uCount, 1);
    // The stored count is 0 when there is no array, so pointer and count agree for later copies.
    mUMultiplicityAllocated = mUMultiplicityVector != nullptr ? uCount : 0;
    mVMultiplicityVector = AllocateNurbsItems(vCount, 1);
    mVMultiplicityAllocated = mVMultiplicityVector != nullptr ? vCount : 0;
}

// ---- Copies ----------------------------------------------------------------------------

void VQmtNurb::FreeMultiplicities()
{
    delete[] mUMultiplicityVector;
    delete[] mVMultiplicityVector;
    mUMultiplicityVector = nullptr;
    mVMultiplicityVector = nullptr;
    mUMultiplicityAllocated = 0;
    mVMultiplicityAllocated = 0;
}

void VQmtNurb::Reset()
{
    mGrid.Reset();
    FreeMultiplicities();
}

VQmtNurb& VQmtNurb::operator=(const VQmtNurb& source)
{
    if (&source == this) {
        return *this;
    }
    // Drops the old contents first; the self-assignment test above matters because this would
    // otherwise empty the source too.
    Reset();
    mGrid.CopySettings(source.mGrid);
    InitControlPoints(source.GetUCount(), source.GetUType(), source.GetVCount(), source.GetVType());
    // Knots and multiplicities are copied only after InitControlPoints, which creates their
    // destination arrays and fills the multiplicities with 1.
    mGrid.CopyKnots(source.mGrid);
    CopyNurbsItems(mUMultiplicityVector, mUMultiplicityAllocated, source.mUMultiplicityVector,
                   source.mUMultiplicityAllocated);
    CopyNurbsItems(mVMultiplicityVector, mVMultiplicityAllocated, source.mVMultiplicityVector,
                   source.mVMultiplicityAllocated);
    // The base part follows the allocation, so setting up the control points cannot disturb what
    // it copies.
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtNurb::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
