#pragma once

#include "base/math/VQmtVector4.h"
#include "scene/geometry/VQmtGeometry.h"

class VQmtNurbsCurve;

// One closed trim loop in the parameter space of a surface: a chain of
// planar NURBS curves connected to the boundary in order, read in x and y.
// The bool property "OuterBoundary" marks the boundary that starts a trim
// region.
class VQmtBoundary : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtBoundary, VQmtGeometry)

public:
    static const char* sOuterFlag;

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    using VQmtGeometry::Construct;
    void Construct(const VQmtObject* from) override;
    virtual void Construct(const VQmtBoundary* from);
    int Compare(VQmtObject* other, eQmtCompare mode) override;
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;

    // ---- Curves ----------------------------------------------------------------
    bool AddCurve(VQmtNurbsCurve* curve);
    int GetCurveCount() const;
    VQmtNurbsCurve* GetCurve(int index);
    const VQmtNurbsCurve* GetCurve(int index) const;
    // Destroys every curve, from the last to the first.
    void ClearCurves();
    // Connects an independent copy of each of the source's curves.
    void CopyCurves(const VQmtBoundary& source);
    // "OuterBoundary" back to false.
    void Reset();
    VQmtBoundary& operator=(const VQmtBoundary& source);

    // ---- Plane geometry ----------------------------------------------------------
    // A closed loop of 2D curves: one closed or periodic curve, or open
    // curves whose ends meet when both have full end multiplicity.
    bool IsValid();
    // Orientation of the polygon of all control points; false without curves.
    bool IsCounterClockwise();
    // Whether the point lies inside the loop of control points (crossing
    // count of a vertical ray).
    bool IsPointInControlHull(VQmtVector4& point);
    // Whether two segments cross in the xy plane, ends included.
    bool LineSegmentIntersect(VQmtVector4& a1, VQmtVector4& a2, VQmtVector4& b1, VQmtVector4& b2) const;
    // A point just inside the loop near the first point of the first curve.
    VQmtVector4 ComputePointInBoundary();

protected:
    VQmtBoundary(VQmtSdkManager& manager, const char* name);
    ~VQmtBoundary() override;

    void Destruct(bool recursive, bool dependents) override;
};
