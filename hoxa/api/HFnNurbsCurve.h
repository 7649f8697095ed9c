#pragma once

#include "api/HDoubleArray.h"
#include "api/HFnDagNode.h"
#include "api/HPoint.h"
#include "api/HPointArray.h"
#include "api/HSpace.h"

namespace hoxa {
struct HostNurbsCurve;
}

// Function set of NURBS curves, in a curve shape or in a curve data
// object. Knots number the control vertices plus the degree minus one.
class HFnNurbsCurve : public HFnDagNode
{
public:
    enum Form
    {
        kInvalid = 0,
        kOpen = 1,
        kClosed = 2,
        kPeriodic = 3,
        kLast
    };

    HFnNurbsCurve() = default;
    explicit HFnNurbsCurve(const HObject& object, HStatus* status = nullptr);
    explicit HFnNurbsCurve(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;
    // Accepts curve shapes and curve data objects.
    HStatus setObject(const HObject& object) override;
    using HFnDagNode::setObject;

    // Makes a curve. With a null owner a transform and shape are made and
    // the transform returned; under a transform the shape is returned; in
    // a curve data object the curve fills it and the data is returned. A
    // periodic curve repeats its first degree control vertices at the end.
    HObject create(const HPointArray& controlVertices, const HDoubleArray& knots, unsigned int degree, Form form,
                   bool create2D, bool createRational, const HObject& parentOrOwner = HObject::kNullObj,
                   HStatus* status = nullptr);

    int numCVs(HStatus* status = nullptr) const;
    int degree(HStatus* status = nullptr) const;
    Form form(HStatus* status = nullptr) const;
    int numSpans(HStatus* status = nullptr) const;
    int numKnots(HStatus* status = nullptr) const;
    bool isRational(HStatus* status = nullptr) const;
    HStatus getCVs(HPointArray& controlVertices, HSpace::Space space = HSpace::kObject) const;
    HStatus setCVs(const HPointArray& controlVertices, HSpace::Space space = HSpace::kObject);
    HStatus getCV(unsigned int index, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    HStatus setCV(unsigned int index, const HPoint& point, HSpace::Space space = HSpace::kObject);
    HStatus getKnots(HDoubleArray& knots) const;
    HStatus setKnots(const HDoubleArray& knots, unsigned int startIndex, unsigned int endIndex);
    double knot(unsigned int index, HStatus* status = nullptr) const;
    // Knots must stay in order.
    HStatus setKnot(unsigned int index, double value);
    HStatus getKnotDomain(double& start, double& end) const;
    HStatus getPointAtParam(double param, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    bool isPointOnCurve(const HPoint& point, double tolerance = 1.0e-3, HSpace::Space space = HSpace::kObject,
                        HStatus* status = nullptr) const;
    double closestParam(const HPoint& point, double& distance, HStatus* status = nullptr) const;
    HStatus updateCurve();

private:
    HStatus load(hoxa::HostNurbsCurve& curve) const;
    HStatus store(const hoxa::HostNurbsCurve& curve);
};
