#pragma once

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
    unsigned int GetUOrder() const { return mUOrder; }
    unsigned int GetVOrder() const { return mVOrder; }
    void SetStep(int uStep, int vStep);
    int GetUStep() const { return mUStep; }
    int GetVStep() const { return mVStep; }
    int GetUCount() const { return mUCount; }
    int GetVCount() const { return mVCount; }
    ENurbType GetUType() const { return mUType; }
    ENurbType GetVType() const { return mVType; }
    void SetSurfaceMode(ESurfaceMode mode) { mSurfaceMode = mode; }
    ESurfaceMode GetSurfaceMode() const { return mSurfaceMode; }
    void SetApplyFlipUV(bool flip) { mApplyFlipUV = flip; }
    bool GetApplyFlipUV() const { return mApplyFlipUV; }
    void SetApplyFlipLinks(bool flip) { mApplyFlipLinks = flip; }
    bool GetApplyFlipLinks() const { return mApplyFlipLinks; }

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
    double* GetUKnotVector() const { return mUKnotVector; }
    double* GetVKnotVector() const { return mVKnotVector; }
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
    static int KnotCount(int count, unsigned int order, ENurbType type);
    static int SpanCount(int count, unsigned int order, ENurbType type);
    void FreeArrays();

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
    int* mUMultiplicityVector;
    int* mVMultiplicityVector;
    ESurfaceMode mSurfaceMode;
    bool mApplyFlipUV;
    bool mApplyFlipLinks;

    // What the four arrays really hold, which bounds every copy.
    int mUKnotAllocated;
    int mVKnotAllocated;
    int mUMultiplicityAllocated;
    int mVMultiplicityAllocated;
};
