#pragma once

#include "scene/geometry/NurbsSurfaceGrid.h"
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
    unsigned int GetUOrder() const { return mGrid.mU.order; }
    unsigned int GetVOrder() const { return mGrid.mV.order; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mGrid.mU.step; }
    int GetVStep() const { return mGrid.mV.step; }
    int GetUCount() const { return mGrid.mU.count; }
    int GetVCount() const { return mGrid.mV.count; }
    ENurbType GetNurbUType() const { return static_cast<ENurbType>(mGrid.mU.form); }
    ENurbType GetNurbVType() const { return static_cast<ENurbType>(mGrid.mV.form); }
    void SetSurfaceMode(ESurfaceMode mode) { mGrid.mSurfaceMode = mode; }
    ESurfaceMode GetSurfaceMode() const { return mGrid.mSurfaceMode; }
    void SetApplyFlipUV(bool flip) { mGrid.mApplyFlipUV = flip; }
    bool GetApplyFlipUV() const { return mGrid.mApplyFlipUV; }
    void SetApplyFlipLinks(bool flip) { mGrid.mApplyFlipLinks = flip; }
    bool GetApplyFlipLinks() const { return mGrid.mApplyFlipLinks; }
    void SetFlipNormals(bool flip) { mFlipNormals = flip; }
    bool GetFlipNormals() const { return mFlipNormals; }

    // Null until InitControlPoints made them.
    double* GetUKnotVector() const { return mGrid.mU.knots; }
    double* GetVKnotVector() const { return mGrid.mV.knots; }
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
    NurbsSurfaceGrid mGrid;
    bool mFlipNormals;
};
