#include "scene/geometry/VQmtNurbsSurface.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/ControlPointWeights.h"
#include "scene/geometry/NurbsArrays.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtNurbsSurface)

VQmtNurbsSurface::VQmtNurbsSurface(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mUOrder(0), mVOrder(0), mUCount(0), mVCount(0), mUStep(0), mVStep(0), mUType(eOPEN),
      mVType(eOPEN), mUKnotVector(nullptr), mVKnotVector(nullptr), mUKnotAllocated(0), mVKnotAllocated(0),
      mSurfaceMode(eHIGH), mApplyFlipUV(false), mApplyFlipLinks(false), mFlipNormals(false)
{
}

VQmtNurbsSurface::~VQmtNurbsSurface()
{
    FreeKnots();
}

void VQmtNurbsSurface::Destruct(bool recursive, bool dependents)
{
    Reset();
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtNurbsSurface::GetAttributeType() const
{
    return eNurbsSurface;
}

VString VQmtNurbsSurface::GetTypeName() const
{
    return VString("NurbsSurface");
}

VStringList VQmtNurbsSurface::GetTypeFlags() const
{
    return VStringList();
}

int VQmtNurbsSurface::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtGeometry::Compare(other, mode);
    return 0;
}

// ---- Knots -------------------------------------------------------------------------

int VQmtNurbsSurface::KnotCount(int count, unsigned int order, ENurbType type)
{
    return NurbsKnotCount(count, order, type == ePERIODIC, type == eCLOSED);
}

int VQmtNurbsSurface::SpanCount(int count, unsigned int order, ENurbType type)
{
    return NurbsSpanCount(count, order, type == ePERIODIC, type == eCLOSED);
}

void VQmtNurbsSurface::FreeKnots()
{
    delete[] mUKnotVector;
    delete[] mVKnotVector;
    mUKnotVector = nullptr;
    mVKnotVector = nullptr;
    mUKnotAllocated = 0;
    mVKnotAllocated = 0;
}

int VQmtNurbsSurface::GetUKnotCount() const
{
    return KnotCount(mUCount, mUOrder, mUType);
}

int VQmtNurbsSurface::GetVKnotCount() const
{
    return KnotCount(mVCount, mVOrder, mVType);
}

int VQmtNurbsSurface::GetUSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : SpanCount(mUCount, mUOrder, mUType);
}

int VQmtNurbsSurface::GetVSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : SpanCount(mVCount, mVOrder, mVType);
}

void VQmtNurbsSurface::InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType)
{
    LimitNurbsGrid(uCount, vCount);
    VQmtGeometryBase::InitControlPoints(uCount * vCount);
    mUCount = uCount;
    mVCount = vCount;
    mUType = uType;
    mVType = vType;
    FreeKnots();
    mUKnotVector = AllocateNurbsItems(GetUKnotCount(), 0.0);
    mUKnotAllocated = mUKnotVector != nullptr ? GetUKnotCount() : 0;
    mVKnotVector = AllocateNurbsItems(GetVKnotCount(), 0.0);
    mVKnotAllocated = mVKnotVector != nullptr ? GetVKnotCount() : 0;
}

void VQmtNurbsSurface::SetOrder(unsigned int uOrder, unsigned int vOrder)
{
    mUOrder = uOrder;
    mVOrder = vOrder;
}

void VQmtNurbsSurface::SetStep(int uStep, int vStep)
{
    mUStep = uStep;
    mVStep = vStep;
}

bool VQmtNurbsSurface::IsRational()
{
    return HasRationalWeight(GetControlPoints(), GetControlPointsCount());
}

// ---- Curves on the surface ------------------------------------------------------------

bool VQmtNurbsSurface::AddCurveOnSurface(VQmtNode* curve)
{
    if (curve == nullptr) {
        return false;
    }
    if (GetRootProperty().IsConnectedSrcObject(curve)) {
        return true;
    }
    return GetRootProperty().ConnectSrcObject(curve);
}

bool VQmtNurbsSurface::RemoveCurveOnSurface(VQmtNode* curve)
{
    return curve != nullptr && GetRootProperty().DisconnectSrcObject(curve);
}

int VQmtNurbsSurface::GetCurveOnSurfaceCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtNode::ClassId);
}

VQmtNode* VQmtNurbsSurface::GetCurveOnSurface(int index)
{
    if (index < 0 || index >= GetCurveOnSurfaceCount()) {
        return nullptr;
    }
    return static_cast<VQmtNode*>(GetRootProperty().GetSrcObject(VQmtNode::ClassId, index));
}

const VQmtNode* VQmtNurbsSurface::GetCurveOnSurface(int index) const
{
    return const_cast<VQmtNurbsSurface*>(this)->GetCurveOnSurface(index);
}

// ---- Copies ------------------------------------------------------------------------------

void VQmtNurbsSurface::Reset()
{
    FreeKnots();
    mUOrder = 0;
    mVOrder = 0;
    mUCount = 0;
    mVCount = 0;
    mUStep = 0;
    mVStep = 0;
    mUType = eOPEN;
    mVType = eOPEN;
    mSurfaceMode = eHIGH;
    mApplyFlipUV = false;
    mApplyFlipLinks = false;
    mFlipNormals = false;
}

VQmtNurbsSurface& VQmtNurbsSurface::operator=(const VQmtNurbsSurface& source)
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
    mFlipNormals = source.mFlipNormals;

    GetRootProperty().DisconnectAllSrcObject(VQmtNode::ClassId);
    const int curves = source.GetCurveOnSurfaceCount();
    for (int i = 0; i < curves; ++i) {
        const VQmtNode* curve = source.GetCurveOnSurface(i);
        VQmtNode* clone = curve != nullptr ? curve->TypedClone(nullptr, eFullClone) : nullptr;
        if (clone != nullptr && !GetRootProperty().IsConnectedSrcObject(clone)) {
            GetRootProperty().ConnectSrcObject(clone);
        }
    }
    VQmtGeometry::operator=(source);
    return *this;
}

VQmtObject* VQmtNurbsSurface::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}
