#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtGeometry.h"

// A polygon mesh: polygons listed as runs of control-point indices.
class VQmtMesh : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtMesh, VQmtGeometry)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Starts a polygon; the indices that follow with AddPolygon are its
    // corners until EndPolygon.
    void BeginPolygon(int material = -1, int texture = -1, int group = -1);
    // Adds a corner (a control-point index) to the polygon being built.
    void AddPolygon(int index, int textureUVIndex = -1);
    void EndPolygon();

    int GetPolygonCount() const;
    // The number of corners of a polygon; -1 outside the polygons.
    int GetPolygonSize(int polygon) const;
    // The polygon's group; -1 outside the polygons.
    int GetPolygonGroup(int polygon) const;
    // The control point at a corner of a polygon; -1 outside.
    int GetPolygonVertex(int polygon, int position) const;
    int GetPolygonVertexCount() const;

    // ---- Normals ---------------------------------------------------------------
    // The layer-0 normal of a corner of a polygon, by the normals' mapping
    // (by polygon vertex, control point or polygon). Nothing is written
    // without normals, for a polygon or corner outside the mesh or for any
    // other mapping; a by-control-point or by-polygon normal whose item is
    // missing reads as the zero vector.
    void GetPolygonVertexNormal(int polygon, int corner, VQmtVector4& normal) const;
    // Replaces the layer-0 normals by one direct normal per control point:
    // the normalised average of the corner normals of the corners using the
    // point, each the cross product of its two edges, so weighted by the
    // area spanned at the corner. Counter-clockwise polygons face the viewer
    // unless clockwise is true. A point that no polygon uses gets (0, 0, 0, 1);
    // corners naming a point outside the mesh are left out.
    void ComputeVertexNormals(bool clockwise);

protected:
    VQmtMesh(VQmtSdkManager& manager, const char* name);
    ~VQmtMesh() override;

private:
    struct PolygonDef
    {
        int mIndex;
        int mSize;
        int mGroup;
    };

    VArrayTemplate<PolygonDef> mPolygons;
    VArrayTemplate<int> mPolygonVertices;
    bool mBuilding;
};
