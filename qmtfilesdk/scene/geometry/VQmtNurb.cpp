#include "scene/geometry/VQmtNurb.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"

#include <climits>
#include <new>

QMT_OBJECT_IMPLEMENT(VQmtNurb)

namespace {

template <typename T>
T* AllocateItems(int count, T value)
{
    if (count <= 0) {
        return nullptr;
    }
    T* items = new (std::nothrow) T[static_cast<size_t>(count)];
    if (items != nullptr) {
        for (int i = 0; i < count; ++i) {
            items[i] = value;
        }
    }
    return items;
}

template <typename T>
void CopyItems(T* target, int targetCount, const T* source, int sourceCount)
{
    if (target == nullptr || source == nullptr) {
        return;
    }
    for (int i = 0; i < targetCount && i < sourceCount; ++i) {
        target[i] = source[i];
    }
}

} // namespace

VQmtNurb::VQmtNurb(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name)
    , mUOrder(0)
    , mVOrder(0)
    , mUCount(0)
    , mVCount(0)
    , mUStep(0)
    , mVStep(0)
    , mUType(eOpen)
    , mVType(eOpen)
    , mUKnotVector(nullptr)
    , mVKnotVector(nullptr)
    , mUMultiplicityVector(nullptr)
    , mVMultiplicityVector(nullptr)
    , mSurfaceMode(eHIGH)
    , mApplyFlipUV(false)
    , mApplyFlipLinks(false)
    , mUKnotAllocated(0)
    , mVKnotAllocated(0)
    , mUMultiplicityAllocated(0)
    , mVMultiplicityAllocated(0)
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
    const long long n = count;
    const long long o = order;
    const long long knots = type == ePeriodic ? n + 2 * o - 1 : type == eClosed ? n + o + 1 : n + o;
    return knots > INT_MAX ? INT_MAX : knots < INT_MIN ? INT_MIN : static_cast<int>(knots);
}

int VQmtNurb::SpanCount(int count, unsigned int order, ENurbType type)
{
    const long long n = count;
    const long long o = order;
    const long long spans = type == ePeriodic ? n : type == eClosed ? n - o + 2 : n - o + 1;
    return spans > INT_MAX ? INT_MAX : spans < INT_MIN ? INT_MIN : static_cast<int>(spans);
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
    // Negative counts and products beyond an int describe no surface.
    const long long total = static_cast<long long>(uCount) * vCount;
    if (uCount < 0 || vCount < 0 || total > INT_MAX) {
        uCount = 0;
        vCount = 0;
    }
    VQmtGeometryBase::InitControlPoints(uCount * vCount);
    mUCount = uCount;
    mVCount = vCount;
    mUType = uType;
    mVType = vType;
    FreeArrays();
    mUKnotVector = AllocateItems(GetUKnotCount(), 0.0);
    mUKnotAllocated = mUKnotVector != nullptr ? GetUKnotCount() : 0;
    mVKnotVector = AllocateItems(GetVKnotCount(), 0.0);
    mVKnotAllocated = mVKnotVector != nullptr ? GetVKnotCount() : 0;
    mUMultiplicityVector = AllocateItems(uCount, 1);
    mUMultiplicityAllocated = mUMultiplicityVector != nullptr ? uCount : 0;
    mVMultiplicityVector = AllocateItems(vCount, 1);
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
    CopyItems(mUKnotVector, mUKnotAllocated, source.mUKnotVector, source.mUKnotAllocated);
    CopyItems(mVKnotVector, mVKnotAllocated, source.mVKnotVector, source.mVKnotAllocated);
    CopyItems(mUMultiplicityVector, mUMultiplicityAllocated, source.mUMultiplicityVector,
              source.mUMultiplicityAllocated);
    CopyItems(mVMultiplicityVector, mVMultiplicityAllocated, source.mVMultiplicityVector,
              source.mVMultiplicityAllocated);
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtNurb::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
