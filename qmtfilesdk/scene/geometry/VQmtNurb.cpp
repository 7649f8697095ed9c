#include "scene/geometry/VQmtNurb.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/NurbsArrays.h"

QMT_OBJECT_IMPLEMENT(VQmtNurb)

VQmtNurb::VQmtNurb(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mUOrder(0), mVOrder(0), mUCount(0), mVCount(0), mUStep(0), mVStep(0), mUType(eOpen),
      mVType(eOpen), mUKnotVector(nullptr), mVKnotVector(nullptr), mUMultiplicityVector(nullptr),
      mVMultiplicityVector(nullptr), mSurfaceMode(eHIGH), mApplyFlipUV(false), mApplyFlipLinks(false),
      mUKnotAllocated(0), mVKnotAllocated(0), mUMultiplicityAllocated(0), mVMultiplicityAllocated(0)
{
    Reset();
}

VQmtNurb::~VQmtNurb()
{
    FreeArrays();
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

int VQmtNurb::KnotCount(int count, unsigned int order, ENurbType type)
{
    return NurbsKnotCount(count, order, type == ePeriodic, type == eClosed);
}

int VQmtNurb::SpanCount(int count, unsigned int order, ENurbType type)
{
    return NurbsSpanCount(count, order, type == ePeriodic, type == eClosed);
}

int VQmtNurb::GetUKnotCount() const
{
    return KnotCount(mUCount, mUOrder, mUType);
}

int VQmtNurb::GetVKnotCount() const
{
    return KnotCount(mVCount, mVOrder, mVType);
}

int VQmtNurb::GetUSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : SpanCount(mUCount, mUOrder, mUType);
}

int VQmtNurb::GetVSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : SpanCount(mVCount, mVOrder, mVType);
}

// ---- Setters ------------------------------------------------------------------------

void VQmtNurb::SetOrder(unsigned int uOrder, unsigned int vOrder)
{
    mUOrder = uOrder;
    mVOrder = vOrder;
}

void VQmtNurb::SetStep(int uStep, int vStep)
{
    mUStep = uStep;
    mVStep = vStep;
}

void VQmtNurb::InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType)
{
    LimitNurbsGrid(uCount, vCount);
    VQmtGeometryBase::InitControlPoints(uCount * vCount);
    mUCount = uCount;
    mVCount = vCount;
    mUType = uType;
    mVType = vType;
    FreeArrays();
    mUKnotVector = AllocateNurbsItems(GetUKnotCount(), 0.0);
    mUKnotAllocated = mUKnotVector != nullptr ? GetUKnotCount() : 0;
    mVKnotVector = AllocateNurbsItems(GetVKnotCount(), 0.0);
    mVKnotAllocated = mVKnotVector != nullptr ? GetVKnotCount() : 0;
    mUMultiplicityVector = AllocateNurbsItems(uCount, 1);
    mUMultiplicityAllocated = mUMultiplicityVector != nullptr ? uCount : 0;
    mVMultiplicityVector = AllocateNurbsItems(vCount, 1);
    mVMultiplicityAllocated = mVMultiplicityVector != nullptr ? vCount : 0;
}

// ---- Copies ----------------------------------------------------------------------------

void VQmtNurb::FreeArrays()
{
    delete[] mUKnotVector;
    delete[] mVKnotVector;
    delete[] mUMultiplicityVector;
    delete[] mVMultiplicityVector;
    mUKnotVector = nullptr;
    mVKnotVector = nullptr;
    mUMultiplicityVector = nullptr;
    mVMultiplicityVector = nullptr;
    mUKnotAllocated = 0;
    mVKnotAllocated = 0;
    mUMultiplicityAllocated = 0;
    mVMultiplicityAllocated = 0;
}

void VQmtNurb::Reset()
{
    FreeArrays();
    mUOrder = 0;
    mVOrder = 0;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUType = eOpen;
    mVType = eOpen;
    mSurfaceMode = eHIGH;
    mApplyFlipUV = false;
    mApplyFlipLinks = false;
}

VQmtNurb& VQmtNurb::operator=(const VQmtNurb& source)
{
    if (&source == this) {
        return *this;
    }
    Reset();
    mApplyFlipUV = source.mApplyFlipUV;
    mApplyFlipLinks = source.mApplyFlipLinks;
    mSurfaceMode = source.mSurfaceMode;
    mUOrder = source.mUOrder;
    mVOrder = source.mVOrder;
    mUStep = source.mUStep;
    mVStep = source.mVStep;
    InitControlPoints(source.mUCount, source.mUType, source.mVCount, source.mVType);
    CopyNurbsItems(mUKnotVector, mUKnotAllocated, source.mUKnotVector, source.mUKnotAllocated);
    CopyNurbsItems(mVKnotVector, mVKnotAllocated, source.mVKnotVector, source.mVKnotAllocated);
    CopyNurbsItems(mUMultiplicityVector, mUMultiplicityAllocated, source.mUMultiplicityVector,
                   source.mUMultiplicityAllocated);
    CopyNurbsItems(mVMultiplicityVector, mVMultiplicityAllocated, source.mVMultiplicityVector,
                   source.mVMultiplicityAllocated);
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtNurb::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
