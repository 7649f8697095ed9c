/*
 * Groups the boundaries connected to a trimmed surface into regions and forwards shape and control
 * point calls to the untrimmed surface. The boundaries are sources of the root property, while
 * mRegions holds only positions in that list, so region sizes come from the difference between
 * neighbouring entries. AddBoundary extends the table as it connects, and RebuildRegions derives
 * it again from the outer flags of boundaries already connected. Code that connects or disconnects
 * boundaries in another way leaves the table behind and has to call RebuildRegions.
 */
#include "scene/geometry/VQmtTrimNurbsSurface.h"

#include "animation/take/VQmtTakeNode.h"
#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/graph/VQmtNode.h"

QMT_OBJECT_IMPLEMENT(VQmtTrimNurbsSurface)

VQmtTrimNurbsSurface::VQmtTrimNurbsSurface(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name), mFlipNormals(false), mNewRegion(true)
{
}

VQmtTrimNurbsSurface::~VQmtTrimNurbsSurface() {}

VQmtNodeAttribute::EAttributeType VQmtTrimNurbsSurface::GetAttributeType() const
{
    return eTrimNurbsSurface;
}

VString VQmtTrimNurbsSurface::GetTypeName() const
{
    return VString("TrimNurbsSurface");
}

VStringList VQmtTrimNurbsSurface::GetTypeFlags() const
{
    return VStringList();
}

int VQmtTrimNurbsSurface::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtTrimNurbsSurface::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}

// ---- Untrimmed surface -------------------------------------------------------------

VQmtNurbsSurface* VQmtTrimNurbsSurface::GetNurbsSurface()
{
    return static_cast<VQmtNurbsSurface*>(GetRootProperty().GetSrcObject(VQmtNurbsSurface::ClassId, 0));
}

const VQmtNurbsSurface* VQmtTrimNurbsSurface::GetNurbsSurface() const
{
    return static_cast<const VQmtNurbsSurface*>(GetRootProperty().GetSrcObject(VQmtNurbsSurface::ClassId, 0));
}

// The old surface is disconnected first because GetNurbsSurface reads source 0 of the class and
// would otherwise still find it. The cast is needed since a connection takes a non-const object;
// the surface is shared, not copied.
void VQmtTrimNurbsSurface::SetNurbsSurface(const VQmtNurbsSurface* surface)
{
    GetRootProperty().DisconnectAllSrcObject(VQmtNurbsSurface::ClassId);
    if (surface != nullptr) {
        GetRootProperty().ConnectSrcObject(const_cast<VQmtNurbsSurface*>(surface), 0);
    }
}

// Const getters use this too, so constness is cast away to record the error on this object.
VQmtNurbsSurface* VQmtTrimNurbsSurface::SurfaceOrError() const
{
    VQmtNurbsSurface* surface = const_cast<VQmtTrimNurbsSurface*>(this)->GetNurbsSurface();
    if (surface == nullptr) {
        const_cast<VQmtTrimNurbsSurface*>(this)->GetError().SetLastErrorID(eERROR_UNKNOWN);
    }
    return surface;
}

// ---- Regions and boundaries -----------------------------------------------------------

int VQmtTrimNurbsSurface::GetConnectedBoundaryCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtBoundary::ClassId);
}

VQmtBoundary* VQmtTrimNurbsSurface::GetConnectedBoundary(int index) const
{
    if (index < 0 || index >= GetConnectedBoundaryCount()) {
        return nullptr;
    }
    return static_cast<VQmtBoundary*>(GetRootProperty().GetSrcObject(VQmtBoundary::ClassId, index));
}

void VQmtTrimNurbsSurface::BeginTrimRegion()
{
    mNewRegion = true;
}

void VQmtTrimNurbsSurface::EndTrimRegion()
{
    mNewRegion = true;
}

// Connects the boundary, sets its outer flag and enters it in the table. Null, a boundary without
// the flag property or a refused connection gives false before the flag or the table is touched.
bool VQmtTrimNurbsSurface::AddBoundary(VQmtBoundary* boundary)
{
    if (boundary == nullptr) {
        return false;
    }
    VQmtProperty outer = boundary->FindProperty(VQmtBoundary::sOuterFlag, true);
    if (!outer.IsValid() || !GetRootProperty().ConnectSrcObject(boundary, 0)) {
        return false;
    }
    // The first boundary of a region becomes its outer one; those that follow are marked as holes.
    const bool flag = mNewRegion;
    outer.Set(&flag, eQmtBool, true);
    if (mNewRegion) {
        // A new region starts with the last index of the region before it, or -1 when there is
        // none, so that the increment below lands on the new boundary. With the table at 2, a new
        // region makes it 2, 2 and then 2, 3.
        const int last = mRegions.GetCount() > 0 ? mRegions.GetLast() : -1;
        if (mRegions.Add(last) < 0) {
            // Without a table entry the boundary must not stay connected, or later positions would
            // be off by one.
            GetRootProperty().DisconnectSrcObject(boundary);
            return false;
        }
        mNewRegion = false;
    }
    mRegions.SetLast(mRegions.GetLast() + 1);
    return true;
}

int VQmtTrimNurbsSurface::GetTrimRegionCount() const
{
    return mRegions.GetCount();
}

// With a table of 2, 4, region 0 has 2 + 1 = 3 boundaries and region 1 has 4 - 2 = 2.
int VQmtTrimNurbsSurface::GetBoundaryCount(int region) const
{
    if (region < 0 || region >= mRegions.GetCount()) {
        return -1;
    }
    return region == 0 ? mRegions.GetAt(0) + 1 : mRegions.GetAt(region) - mRegions.GetAt(region - 1);
}

VQmtBoundary* VQmtTrimNurbsSurface::GetBoundary(int index, int region)
{
    if (region < 0 || region >= mRegions.GetCount()) {
        return nullptr;
    }
    // A later region begins one past the last boundary of the region before it: with a table of 2,
    // 4, index 0 of region 1 is position 0 + 2 + 1 = 3.
    const int position = region == 0 ? index : index + mRegions.GetAt(region - 1) + 1;
    return GetConnectedBoundary(position);
}

const VQmtBoundary* VQmtTrimNurbsSurface::GetBoundary(int index, int region) const
{
    return const_cast<VQmtTrimNurbsSurface*>(this)->GetBoundary(index, region);
}

// Walks the boundaries in connection order, opening a region at each outer flag and extending the
// current one otherwise. Flags true, false, true give the table 1, 2.
void VQmtTrimNurbsSurface::RebuildRegions()
{
    mRegions.Clear();
    const int count = GetConnectedBoundaryCount();
    bool first = true;
    for (int i = 0; i < count; ++i) {
        VQmtBoundary* boundary = GetConnectedBoundary(i);
        VQmtProperty outer =
            boundary != nullptr ? boundary->FindProperty(VQmtBoundary::sOuterFlag, true) : VQmtProperty();
        if (!outer.IsValid()) {
            continue;
        }
        bool isOuter = false;
        outer.Get(&isOuter, eQmtBool);
        if (first) {
            // Holes need an outer boundary before them, so the first one is turned into an outer
            // boundary when its flag says otherwise.
            if (!isOuter) {
                const bool value = true;
                outer.Set(&value, eQmtBool, true);
            }
            mRegions.Add(0);
            first = false;
        } else if (isOuter) {
            mRegions.Add(mRegions.GetLast() + 1);
        } else {
            mRegions.SetLast(mRegions.GetLast() + 1);
        }
    }
}

// A region is valid when its outer boundary runs counterclockwise, each of its boundaries is
// itself valid and an untrimmed surface is connected. The count is -1 for a region outside the
// table, which fails here as well.
bool VQmtTrimNurbsSurface::IsValid(int region)
{
    const int count = GetBoundaryCount(region);
    if (count <= 0) {
        return false;
    }
    VQmtBoundary* outer = GetBoundary(0, region);
    if (outer == nullptr || !outer->IsCounterClockwise()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        VQmtBoundary* boundary = GetBoundary(i, region);
        if (boundary == nullptr || !boundary->IsValid()) {
            return false;
        }
    }
    return GetNurbsSurface() != nullptr;
}

// An empty table gives true, as there is no region to fail; the surface is then not looked at.
bool VQmtTrimNurbsSurface::IsValid()
{
    for (int r = 0; r < mRegions.GetCount(); ++r) {
        if (!IsValid(r)) {
            return false;
        }
    }
    return true;
}

void VQmtTrimNurbsSurface::ClearBoundaries()
{
    if (mRegions.GetCount() == 0) {
        return;
    }
    // Runs from the last position down, so that destroying a boundary does not shift the ones
    // still to be visited.
    for (int i = mRegions.GetLast(); i >= 0; --i) {
        if (VQmtBoundary* boundary = GetConnectedBoundary(i)) {
            boundary->Destroy();
        }
    }
}

void VQmtTrimNurbsSurface::CopyBoundaries(const VQmtTrimNurbsSurface& source)
{
    if (&source == this || source.mRegions.GetCount() == 0) {
        return;
    }
    const int last = source.mRegions.GetLast();
    for (int i = 0; i <= last; ++i) {
        const VQmtBoundary* boundary = source.GetConnectedBoundary(i);
        VQmtBoundary* copy = boundary != nullptr ? boundary->TypedClone(nullptr, eFullClone) : nullptr;
        // AddBoundary also returns false for a null copy, hence the second test; a real copy that
        // was refused is destroyed, as this surface does not hold it.
        if (!AddBoundary(copy) && copy != nullptr) {
            copy->Destroy();
        }
    }
}

// Boundaries are cloned, but the untrimmed surface is shared with the source.
VQmtTrimNurbsSurface& VQmtTrimNurbsSurface::operator=(const VQmtTrimNurbsSurface& source)
{
    if (&source == this) {
        return *this;
    }
    // This reads the present region table to find the boundaries to destroy, so it has to run
    // before mRegions is overwritten below.
    ClearBoundaries();
    CopyBoundaries(source);
    GetRootProperty().DisconnectAllSrcObject(VQmtNurbsSurface::ClassId);
    if (const VQmtNurbsSurface* surface = source.GetNurbsSurface()) {
        GetRootProperty().ConnectSrcObject(const_cast<VQmtNurbsSurface*>(surface), 0);
    }
    mFlipNormals = source.mFlipNormals;
    mRegions = source.mRegions;
    // The next boundary added after the assignment opens a region of its own instead of joining
    // the last copied one.
    mNewRegion = true;
    VQmtGeometry::operator=(source);
    return *this;
}

// ---- Passed on to the untrimmed surface ----------------------------------------------

int VQmtTrimNurbsSurface::AddShape(VQmtShape* shape, const char* name)
{
    VQmtNurbsSurface* surface = SurfaceOrError();
    if (surface == nullptr) {
        return -1;
    }
    const int index = surface->AddShape(shape, name);
    VQmtNode* node = GetNode();
    // The surface stores the shape, but the animation channels belong to this attribute and its
    // node, so they are created here, under the name the surface reports for the shape. Without a
    // node the shape is still added and its index returned.
    if (index != -1 && node != nullptr) {
        VString shapeName(surface->GetShapeName(index));
        CreateShapeChannelProperties(shapeName);
        AddShapeChannels(node, index);
    }
    return index;
}

void VQmtTrimNurbsSurface::ClearShape()
{
    if (VQmtNurbsSurface* surface = SurfaceOrError()) {
        surface->ClearShape();
    }
}

int VQmtTrimNurbsSurface::GetShapeCount() const
{
    const VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetShapeCount() : 0;
}

VQmtShape* VQmtTrimNurbsSurface::GetShape(int index)
{
    VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetShape(index) : nullptr;
}

const VQmtShape* VQmtTrimNurbsSurface::GetShape(int index) const
{
    const VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetShape(index) : nullptr;
}

const char* VQmtTrimNurbsSurface::GetShapeName(int index) const
{
    const VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetShapeName(index) : nullptr;
}

VFCurve* VQmtTrimNurbsSurface::GetShapeChannel(int index, bool create, const char* takeName)
{
    VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetShapeChannel(index, create, takeName) : nullptr;
}

// Asks for the surface directly, so a missing one counts as 0 points without recording an error,
// unlike GetControlPoints.
int VQmtTrimNurbsSurface::GetControlPointsCount() const
{
    const VQmtNurbsSurface* surface = GetNurbsSurface();
    return surface != nullptr ? surface->GetControlPointsCount() : 0;
}

VQmtVector4* VQmtTrimNurbsSurface::GetControlPoints() const
{
    const VQmtNurbsSurface* surface = SurfaceOrError();
    return surface != nullptr ? surface->GetControlPoints() : nullptr;
}

// The last argument is ignored and false is passed on in its place. Without a surface the call
// does nothing.
void VQmtTrimNurbsSurface::SetControlPointAt(VQmtVector4& point, VQmtVector4& normal, int index, bool)
{
    if (VQmtNurbsSurface* surface = GetNurbsSurface()) {
        surface->SetControlPointAt(point, normal, index, false);
    }
}
