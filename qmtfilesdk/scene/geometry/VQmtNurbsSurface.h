#pragma once

#include "scene/geometry/VQmtGeometry.h"

class VQmtNode;

// A NURBS surface: U count x V count control points (weight in w) of the
// geometry base, an order, a form and a knot vector in each direction, the
// display steps and mode, and the nodes of the curves that lie on it
// (connected as sources).
class VQmtNurbsSurface : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtNurbsSurface, VQmtGeometry)

public:
    // Numbered the other way round from the curve's forms.
    enum ENurbType
    {
        ePERIODIC = 0,
        eCLOSED = 1,
        eOPEN = 2,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // U count x V count zero points and new zero knot vectors of the knot
    // counts. Both orders must be set first.
    using VQmtGeometry::InitControlPoints;
    void InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType);

    void SetOrder(unsigned int uOrder, unsigned int vOrder);
    unsigned int GetUOrder() const { return mUOrder; }
    unsigned int GetVOrder() const { return mVOrder; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    ENurbType GetNurbUType() const { return mUType; }
    ENurbType GetNurbVType() const { return mVType; }
    void SetSurfaceMode(ESurfaceMode mode) { mSurfaceMode = mode; }
    ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }
    void SetApplyFlipUV(bool flip) { mApplyFlipUV = flip; }
    bool GetApplyFlipUV() const { return mApplyFlipUV; }
    void SetApplyFlipLinks(bool flip) { mApplyFlipLinks = flip; }
    bool GetApplyFlipLinks() const { return mApplyFlipLinks; }
    void SetFlipNormals(bool flip) { mFlipNormals = flip; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Null until InitControlPoints made them.
    double* GetUKnotVector() const { return mUKnotVector; }
    double* GetVKnotVector() const { return mVKnotVector; }
    int GetUKnotCount() const;
    int GetVKnotCount() const;
    // -1 without control points.
    int GetUSpanCount() const;
    int GetVSpanCount() const;
    bool IsRational();

    // ---- Curves on the surface -------------------------------------------------
    bool AddCurveOnSurface(VQmtNode* curve);
    bool RemoveCurveOnSurface(VQmtNode* curve);
    int GetCurveOnSurfaceCount() const;
    VQmtNode* GetCurveOnSurface(int index);
    const VQmtNode* GetCurveOnSurface(int index) const;

    // Frees both knot vectors and puts every member back to its default.
    void Reset();

    VQmtNurbsSurface& operator=(const VQmtNurbsSurface& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtNurbsSurface(VQmtSdkManager& manager, const char* name);
    ~VQmtNurbsSurface() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    static int KnotCount(int count, unsigned int order, ENurbType type);
    static int SpanCount(int count, unsigned int order, ENurbType type);
    void FreeKnots();

    unsigned int mUOrder;
    unsigned int mVOrder;
    int mUCount;
    int mVCount;
    int mUStep;
    int mVStep;
    ENurbType mUType;
    ENurbType mVType;
    double* mUKnotVector;
    double* mVKnotVector;
    int mUKnotAllocated;
    int mVKnotAllocated;
    ESurfaceMode mSurfaceMode;
    bool mApplyFlipUV;
    bool mApplyFlipLinks;
    bool mFlipNormals;
};
