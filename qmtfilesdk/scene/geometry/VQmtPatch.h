#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A uniform patch surface: U count x V count control points of the geometry
// base (U running fastest) read through one basis per direction (the patch
// type), with a tessellation step, a closed flag and two cap flags per
// direction and the display mode. The patch holds data only: counts, steps
// and types are stored as given and never validated.
class VQmtPatch : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtPatch, VQmtGeometry)

public:
    // Scene files name them "Bezier", "BezierQuadric", "Cardinal", "BSpline"
    // and "Linear".
    enum EPatchType : int
    {
        eBezier = 0,
        eBezierQuadric = 1,
        eCardinal = 2,
        eBSpline = 3,
        eLinear = 4,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Stores counts and types and replaces the points by uCount x vCount
    // zero points.
    using VQmtGeometry::InitControlPoints;
    void InitControlPoints(int uCount, EPatchType uType, int vCount, EPatchType vType);
    EPatchType GetUType() const { return mUType; }
    EPatchType GetVType() const { return mVType; }
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }

    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    void SetClosed(bool u, bool v);
    bool GetUClosed() const { return mUClosed; }
    bool GetVClosed() const { return mVClosed; }
    void SetUCapped(bool bottom, bool top);
    void SetVCapped(bool bottom, bool top);
    bool GetUCappedBottom() const { return mUCappedBottom; }
    bool GetUCappedTop() const { return mUCappedTop; }
    bool GetVCappedBottom() const { return mVCappedBottom; }
    bool GetVCappedTop() const { return mVCappedTop; }
    void SetSurfaceMode(ESurfaceMode mode) { mSurfaceMode = mode; }
    ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }

    // Every member above back to its default; the points stay.
    VQmtPatch& Reset();

    // The patch's own members (types, counts, steps, cap flags, surface mode;
    // the closed flags stay in memory), then the geometry's content. False at
    // the first short write or read.
    bool ContentWriteTo(VQmtStream& stream) const override;
    bool ContentReadFrom(const VQmtStream& stream) override;

    VQmtPatch& operator=(const VQmtPatch& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtPatch(VQmtSdkManager& manager, const char* name);
    ~VQmtPatch() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    // Sizes the points to U count x V count (none for a product that is not
    // a positive int).
    void SizeControlPoints();

    EPatchType mUType;
    EPatchType mVType;
    int mUCount;
    int mVCount;
    int mUStep;
    int mVStep;
    bool mUClosed;
    bool mVClosed;
    bool mUCappedBottom;
    bool mUCappedTop;
    bool mVCappedBottom;
    bool mVCappedTop;
    ESurfaceMode mSurfaceMode;
};
