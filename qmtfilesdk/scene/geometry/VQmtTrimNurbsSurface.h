#pragma once

#include "base/containers/VArrayTemplate.h"
#include "scene/geometry/VQmtGeometry.h"

class VQmtBoundary;
class VQmtNurbsSurface;

// An untrimmed NURBS surface with boundary loops cut into it, grouped into
// trim regions: each region is an outer boundary followed by its holes. The
// surface and the boundaries are connected as sources; the region table
// holds, per region, the index of its last boundary.
class VQmtTrimNurbsSurface : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtTrimNurbsSurface, VQmtGeometry)

public:
    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // ---- Untrimmed surface -------------------------------------------------------
    VQmtNurbsSurface* GetNurbsSurface();
    const VQmtNurbsSurface* GetNurbsSurface() const;
    // Replaces the connected surface; null only disconnects.
    void SetNurbsSurface(const VQmtNurbsSurface* surface);
    void SetFlipNormals(bool flip) { mFlipNormals = flip; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // ---- Regions and boundaries ----------------------------------------------------
    // Both make the next boundary added start a new region.
    void BeginTrimRegion();
    void EndTrimRegion();
    bool AddBoundary(VQmtBoundary* boundary);
    int GetTrimRegionCount() const;
    // -1 for a region outside the table.
    int GetBoundaryCount(int region) const;
    // The index-th boundary of the region; null outside the region or the
    // boundaries.
    VQmtBoundary* GetBoundary(int index, int region);
    const VQmtBoundary* GetBoundary(int index, int region) const;
    // Rebuilds the table from the "OuterBoundary" flags of the boundaries.
    void RebuildRegions();
    bool IsValid(int region);
    bool IsValid();
    // Destroys the boundaries that the table names; the table stays.
    void ClearBoundaries();
    void CopyBoundaries(const VQmtTrimNurbsSurface& source);
    VQmtTrimNurbsSurface& operator=(const VQmtTrimNurbsSurface& source);

    // ---- Passed on to the untrimmed surface ------------------------------------------
    int AddShape(VQmtShape* shape, const char* name) override;
    void ClearShape() override;
    int GetShapeCount() const override;
    VQmtShape* GetShape(int index) override;
    const VQmtShape* GetShape(int index) const override;
    const char* GetShapeName(int index) const override;
    using VQmtGeometry::GetShapeChannel;
    VFCurve* GetShapeChannel(int index, bool create = false, const char* takeName = nullptr) override;
    int GetControlPointsCount() const override;
    VQmtVector4* GetControlPoints() const override;
    using VQmtGeometry::SetControlPointAt;

protected:
    VQmtTrimNurbsSurface(VQmtSdkManager& manager, const char* name);
    ~VQmtTrimNurbsSurface() override;

private:
    int GetConnectedBoundaryCount() const;
    VQmtBoundary* GetConnectedBoundary(int index) const;
    // The surface, or null with error 10 recorded.
    VQmtNurbsSurface* SurfaceOrError() const;

    bool mFlipNormals;
    VArrayTemplate<int> mRegions;
    bool mNewRegion;
};
