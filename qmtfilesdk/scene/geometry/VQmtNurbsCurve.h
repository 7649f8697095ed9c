#pragma once

#include "scene/geometry/VQmtGeometry.h"

// A NURBS curve: control points (weight in w) of the geometry base, an
// order, a form and a knot vector. For n points and order p the knot vector
// holds n + p knots when open, n + p + 1 when closed and n + 2p - 1 when
// periodic. Curves lying on a surface and trim boundaries are planar curves
// of dimension 2.
class VQmtNurbsCurve : public VQmtGeometry
{
    QMT_OBJECT_DECLARE(VQmtNurbsCurve, VQmtGeometry)

public:
    enum EType
    {
        eOPEN = 0,
        eCLOSED = 1,
        ePERIODIC = 2,
    };

    enum EDimension
    {
        e2D = 2,
        e3D = 3,
    };

    EAttributeType GetAttributeType() const override;
    VString GetTypeName() const override;
    VStringList GetTypeFlags() const override;

    // Sets the form, makes count zero points and a new knot vector of
    // GetKnotCount() zero knots. The order must be set first.
    using VQmtGeometry::InitControlPoints;
    void InitControlPoints(int count, EType form);

    int GetKnotCount() const;
    // -1 without control points.
    int GetSpanCount() const;
    // Null until InitControlPoints made one.
    double* GetKnotVector() const { return mKnotVector; }

    void SetOrder(int order) { mOrder = order; }
    int GetOrder() const { return mOrder; }
    void SetType(EType form) { mType = form; }
    EType GetType() const { return mType; }
    void SetDimension(EDimension dimension) { mDimension = dimension; }
    EDimension GetDimension() const { return mDimension; }
    // The "Rational" value of a scene file; IsRational looks at the weights.
    void SetRational(bool rational) { mIsRational = rational; }
    bool GetRational() const { return mIsRational; }

    // Whether a weight differs from 1 by more than 1e-6.
    bool IsRational();
    // Whether the first and the last order knots are each all equal.
    bool FullMultiplicity();
    // Whether the interior knots come in equal groups of (order - 1).
    bool IsBezier();
    // Frees the knot vector and unsets the order.
    void Reset();

    VQmtNurbsCurve& operator=(const VQmtNurbsCurve& source);
    VQmtObject* Clone(VQmtObject* container, ECloneType type) const override;
    int Compare(VQmtObject* other, eQmtCompare mode) override;

protected:
    VQmtNurbsCurve(VQmtSdkManager& manager, const char* name);
    ~VQmtNurbsCurve() override;

    void Destruct(bool recursive, bool dependents) override;

private:
    // Frees the knots and allocates GetKnotCount() zero knots (none when the
    // count is not positive).
    void AllocateKnots();
    void FreeKnots();
    // Whether the knot vector holds GetKnotCount() knots.
    bool KnotsAreComplete() const;

    bool mIsRational;
    double* mKnotVector;
    int mKnotAllocated;
    EType mType;
    int mOrder;
    EDimension mDimension;
};
