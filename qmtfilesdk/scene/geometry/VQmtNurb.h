#pragma once

#include "scene/geometry/NurbsSurfaceGrid.h"
#include "scene/geometry/VQmtGeometry.h"

// A legacy NURBS surface: U count x V count control points (weight in w) of
// the geometry base, U running fastest, with an order, a form, a step, a
// knot vector and a multiplicity vector in each direction, the display mode
// and the two flip flags that the geometry converter's flip reads.
class VQmtNurb : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtNurb, VQmtGeometry)

public:
    enum ENurbType : int
    {
        ePeriodic = 0,
        eClosed = 1,
        eOpen = 2,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Both orders; set them before InitControlPoints, which sizes the knot
    // vectors from them.
    void SetOrder(unsigned int uOrder, unsigned int vOrder);
    unsigned int GetUOrder() const { return mGrid.mU.order; }
    unsigned int GetVOrder() const { return mGrid.mV.order; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mGrid.mU.step; }
    int GetVStep() const { return mGrid.mV.step; }
    int GetUCount() const { return mGrid.mU.count; }
    int GetVCount() const { return mGrid.mV.count; }
    ENurbType GetUType() const { return static_cast<ENurbType>(mGrid.mU.form); }
    ENurbType GetVType() const { return static_cast<ENurbType>(mGrid.mV.form); }
    void SetSurfaceMode(ESurfaceMode mode) { mGrid.mSurfaceMode = mode; }
    ESurfaceMode GetSurfaceMode() const { return mGrid.mSurfaceMode; }
    void SetApplyFlipUV(bool flip) { mGrid.mApplyFlipUV = flip; }
    bool GetApplyFlipUV() const { return mGrid.mApplyFlipUV; }
    void SetApplyFlipLinks(bool flip) { mGrid.mApplyFlipLinks = flip; }
    bool GetApplyFlipLinks() const { return mGrid.mApplyFlipLinks; }

    // U count x V count zero points; new knot vectors of the knot counts
    // (zero knots) and multiplicity vectors of U count and V count entries,
    // each 1. A count or knot count that is not positive gives no array.
    using VQmtGeometry::InitControlPoints;
    void InitControlPoints(int uCount, ENurbType uType, int vCount, ENurbType vType);

    // Order o and count n: n + 2o - 1 periodic, n + o + 1 closed, n + o for
    // any other form.
    int GetUKnotCount() const;
    int GetVKnotCount() const;
    // -1 without control points; else n periodic, n - o + 2 closed and
    // n - o + 1 for any other form.
    int GetUSpanCount() const;
    int GetVSpanCount() const;

    // Null until InitControlPoints made them; callers fill them in place.
    double* GetUKnotVector() const { return mGrid.mU.knots; }
    double* GetVKnotVector() const { return mGrid.mV.knots; }
    int* GetUMultiplicityVector() const { return mUMultiplicityVector; }
    int* GetVMultiplicityVector() const { return mVMultiplicityVector; }

    // Frees the four arrays and puts every member back to its default.
    void Reset();

    VQmtNurb& operator=(const VQmtNurb& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtNurb(VQmtSdkManager& manager, const char* name);
    ~VQmtNurb() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    void FreeMultiplicities();

    NurbsSurfaceGrid mGrid;
    int* mUMultiplicityVector;
    int* mVMultiplicityVector;
    // What the two multiplicity vectors really hold, which bounds every copy.
    int mUMultiplicityAllocated;
    int mVMultiplicityAllocated;
};
