#include "scene/geometry/VQmtMesh.h"

#include "object/VQmtSdkManager.h"

QMT_OBJECT_IMPLEMENT(VQmtMesh)

VQmtMesh::VQmtMesh(VQmtSdkManager& manager, const char* name)
    : VQmtGeometry(manager, name)
    , mBuilding(false)
{
}

VQmtMesh::~VQmtMesh()
{
}

VQmtNodeAttribute::EAttributeType VQmtMesh::GetAttributeType() const
{
    return eMesh;
}

VString VQmtMesh::GetTypeName() const
{
    return VString("Mesh");
}

VStringList VQmtMesh::GetTypeFlags() const
{
    return VStringList();
}

void VQmtMesh::BeginPolygon(int, int, int group)
{
    EndPolygon();
    const PolygonDef polygon = {mPolygonVertices.GetCount(), 0, group};
    mBuilding = mPolygons.Add(polygon) >= 0;
}

void VQmtMesh::AddPolygon(int index, int)
{
    if (!mBuilding || mPolygonVertices.Add(index) < 0) {
        return;
    }
    ++mPolygons[mPolygons.GetCount() - 1].mSize;
}

void VQmtMesh::EndPolygon()
{
    mBuilding = false;
}

int VQmtMesh::GetPolygonCount() const
{
    return mPolygons.GetCount();
}

int VQmtMesh::GetPolygonSize(int polygon) const
{
    return polygon >= 0 && polygon < mPolygons.GetCount() ? mPolygons.GetAt(polygon).mSize : -1;
}

int VQmtMesh::GetPolygonGroup(int polygon) const
{
    return polygon >= 0 && polygon < mPolygons.GetCount() ? mPolygons.GetAt(polygon).mGroup : -1;
}

int VQmtMesh::GetPolygonVertex(int polygon, int position) const
{
    if (polygon < 0 || polygon >= mPolygons.GetCount()) {
        return -1;
    }
    const PolygonDef& def = mPolygons[polygon];
    if (position < 0 || position >= def.mSize) {
        return -1;
    }
    return mPolygonVertices.GetAt(def.mIndex + position);
}

int VQmtMesh::GetPolygonVertexCount() const
{
    return mPolygonVertices.GetCount();
}
