/*
 * Represents a NURBS surface as control points in the geometry base plus a grid object that holds
 * counts, orders, forms, steps and knots for both directions. Both orders must be set before
 * InitControlPoints, because the knot vectors are sized from them. The curves on the surface have
 * no member of their own: they are nodes connected as sources of the root property, and adding,
 * counting and fetching work on those connections. Assignment rebuilds the grid and gives this
 * surface its own clones of the curve nodes.
 */
#include "scene/geometry/VQmtNurbsSurface.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/ControlPointWeights.h"
#include "scene/geometry/NurbsArrays.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtNurbsSurface)

VQmtNurbsSurface::VQmtNurbsSurface(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mFlipNormals(false)
{
}

VQmtNurbsSurface::~VQmtNurbsSurface() = default;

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

int VQmtNurbsSurface::GetUKnotCount() const
{
    return mGrid.mU.KnotCount();
}

int VQmtNurbsSurface::GetVKnotCount() const
{
    return mGrid.mV.KnotCount();
}

int VQmtNurbsSurface::GetUSpanCount() const
{
    // The test looks at the points held by the base, not at the grid's counts, so orders and forms
    // alone give no span count.
    return GetControlPointsCount() <= 0 ? -1 : mGrid.mU.SpanCount();
}

int VQmtNurbsSurface::GetVSpanCount() const
{
    return GetControlPointsCount() <= 0 ? -1 : mGrid.mV.SpanCount();
}

void VQmtNurbsSurface::InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType)
{
    // The counts are limited before they are multiplied. The base and the grid then get the same
    // pair, so 4 x 5 means 20 points and a grid of 4 by 5.
    LimitNurbsGrid(uCount, vCount);
    VQmtGeometryBase::InitControlPoints(uCount * vCount);
    mGrid.Allocate(uCount, uType, vCount, vType);
}

void VQmtNurbsSurface::SetOrder(unsigned int uOrder, unsigned int vOrder)
{
    mGrid.mU.order = uOrder;
    mGrid.mV.order = vOrder;
}

void VQmtNurbsSurface::SetStep(int uStep, int vStep)
{
    mGrid.mU.step = uStep;
    mGrid.mV.step = vStep;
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
    // A curve that is already connected counts as success and is not connected a second time, so
    // it keeps a single index.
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
    // Counts the source objects of the node class, so a node connected to this surface by another
    // route is counted as a curve too.
    return GetRootProperty().GetSrcObjectCount(VQmtNode::ClassId);
}

VQmtNode* VQmtNurbsSurface::GetCurveOnSurface(int index)
{
    if (index < 0 || index >= GetCurveOnSurfaceCount()) {
        return nullptr;
    }
    // The static cast relies on the class id filter, which asks for nodes only.
    return static_cast<VQmtNode*>(GetRootProperty().GetSrcObject(VQmtNode::ClassId, index));
}

const VQmtNode* VQmtNurbsSurface::GetCurveOnSurface(int index) const
{
    // Shares the lookup of the other overload, which changes nothing in the surface, so casting
    // away const does no harm here.
    return const_cast<VQmtNurbsSurface*>(this)->GetCurveOnSurface(index);
}

// ---- Copies ------------------------------------------------------------------------------

void VQmtNurbsSurface::Reset()
{
    // Only the grid and the normal flag are reset here; the curve connections stay, which is why
    // assignment drops them itself.
    mGrid.Reset();
    mFlipNormals = false;
}

VQmtNurbsSurface& VQmtNurbsSurface::operator=(const VQmtNurbsSurface& source)
{
    if (&source == this) {
        return *this;
    }
    Reset();
    // Settings go first because InitControlPoints needs the orders to size the knot vectors; the
    // knots can be copied only once those vectors exist.
    mGrid.CopySettings(source.mGrid);
    InitControlPoints(source.GetUCount(), source.GetNurbUType(), source.GetVCount(), source.GetNurbVType());
    mGrid.CopyKnots(source.mGrid);
    mFlipNormals = source.mFlipNormals;

    // Drops the curves this surface had, so assignment replaces them instead of adding to them.
    GetRootProperty().DisconnectAllSrcObject(VQmtNode::ClassId);
    const int curves = source.GetCurveOnSurfaceCount();
    for (int i = 0; i < curves; ++i) {
        const VQmtNode* curve = source.GetCurveOnSurface(i);
        // The clone is made without a container, so it has to be connected below to become a curve
        // of this surface.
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
