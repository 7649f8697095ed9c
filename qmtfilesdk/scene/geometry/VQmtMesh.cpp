#include "scene/geometry/VQmtMesh.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/VQmtLayer.h"
#include "scene/geometry/VQmtLayerElementNormal.h"

#include <vector>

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

// ---- Normals -----------------------------------------------------------------------

void VQmtMesh::GetPolygonVertexNormal(int polygon, int corner, VQmtVector4& normal) const
{
    const VQmtLayerElementNormal* element = GetNormalsElement();
    if (element == nullptr || polygon < 0 || polygon >= mPolygons.GetCount()) {
        return;
    }
    const PolygonDef& def = mPolygons[polygon];
    if (corner < 0 || corner >= def.mSize) {
        return;
    }
    const int vertex = def.mIndex + corner;
    const VQmtLayerElementArrayTemplate<VQmtVector4>& direct = element->GetDirectArray();
    const VQmtLayerElementArrayTemplate<int>& indices = element->GetIndexArray();
    const bool indexed = element->GetReferenceMode() != VQmtLayerElement::eDirect;
    // An index outside the index array resolves to no item (-1).
    auto resolve = [&](int i) {
        if (!indexed) {
            return i;
        }
        return i >= 0 && i < indices.GetCount() ? indices.GetAt(i) : -1;
    };
    // The item, or the zero vector when the position names none.
    auto itemOrZero = [&](int i) {
        VQmtVector4 item;
        return i >= 0 && direct.GetAt(i, &item) ? item : VQmtVector4();
    };

    switch (element->GetMappingMode()) {
    case VQmtLayerElement::eByPolygonVertex: {
        const int i = resolve(vertex);
        if (i >= 0 && i < direct.GetCount()) {
            direct.GetAt(i, &normal);
        }
        break;
    }
    case VQmtLayerElement::eByVertice:
        if (vertex < mPolygonVertices.GetCount()) {
            normal = itemOrZero(resolve(mPolygonVertices.GetAt(vertex)));
        }
        break;
    case VQmtLayerElement::eByPolygon:
        normal = itemOrZero(resolve(polygon));
        break;
    default:
        break;
    }
}

void VQmtMesh::ComputeVertexNormals(bool clockwise)
{
    const int count = GetControlPointsCount();
    const VQmtVector4* points = GetControlPoints();
    std::vector<VQmtVector4> sums(count > 0 ? static_cast<size_t>(count) : 0);
    std::vector<int> uses(sums.size(), 0);
    const int vertexCount = mPolygonVertices.GetCount();
    auto valid = [count](int point) { return point >= 0 && point < count; };

    for (int p = 0; p < mPolygons.GetCount(); ++p) {
        const PolygonDef& def = mPolygons[p];
        if (def.mSize <= 0 || def.mIndex < 0 || def.mIndex > vertexCount - def.mSize) {
            continue;
        }
        for (int c = 0; c < def.mSize; ++c) {
            const int current = mPolygonVertices.GetAt(def.mIndex + c);
            const int previous = mPolygonVertices.GetAt(def.mIndex + (c == 0 ? def.mSize - 1 : c - 1));
            const int next = mPolygonVertices.GetAt(def.mIndex + (c == def.mSize - 1 ? 0 : c + 1));
            if (!valid(current) || !valid(previous) || !valid(next)) {
                continue;
            }
            const VQmtVector4 toNext = points[next] - points[current];
            const VQmtVector4 toPrevious = points[previous] - points[current];
            sums[static_cast<size_t>(current)] += clockwise ? toPrevious.CrossProduct(toNext)
                                                            : toNext.CrossProduct(toPrevious);
            ++uses[static_cast<size_t>(current)];
        }
    }

    InitNormals(0);
    VQmtLayerElementArrayTemplate<VQmtVector4>* normals = GetNormals();
    if (normals == nullptr || count <= 0) {
        return;
    }
    const int stored = normals->GetCount() < count ? normals->GetCount() : count;
    VQmtVector4* items = normals->GetLocked(VQmtLayerElementArray::eWriteLock);
    if (items == nullptr) {
        return;
    }
    for (int i = 0; i < stored; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (uses[at] > 0) {
            VQmtVector4 normal = sums[at] / static_cast<double>(uses[at]);
            normal.Normalize();
            items[i] = normal;
        } else {
            items[i] = VQmtVector4(0.0, 0.0, 0.0, 1.0);
        }
    }
    normals->Release(&items);
}
