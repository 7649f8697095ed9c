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
