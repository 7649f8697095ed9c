#pragma once

#include "api/HDoubleArray.h"
#include "api/HFnDagNode.h"
#include "api/HFnNurbsCurve.h"
#include "api/HObjectArray.h"
#include "api/HPoint.h"
#include "api/HPointArray.h"
#include "api/HSpace.h"
#include "api/HTrimBoundaryArray.h"

namespace hoxa {
struct HostNurbsSurface;
}

// How a surface is cut into polygons: a uniform grid of the given number
// of segments per direction (0: twice the spans).
class HTesselationParams
{
public:
    HTesselationParams() = default;
    void setUNumber(int count) { mU = count; }
    void setVNumber(int count) { mV = count; }
    int uNumber() const { return mU; }
    int vNumber() const { return mV; }

private:
    int mU = 0;
    int mV = 0;
};

// Function set of NURBS surfaces. Control vertices go row by row in U
// (index u * numCVsInV + v); knots per direction number the control
// vertices plus the degree minus one. A trimmed surface has regions of
// boundaries, each a loop of 2D curves; the first boundary of a region
// is its outer one.
class HFnNurbsSurface : public HFnDagNode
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
    enum BoundaryType
    {
        kInvalidBoundary = 0,
        kOuter,
        kInner,
        kSegment,
        kClosedSegment
    };

    HFnNurbsSurface() = default;
    explicit HFnNurbsSurface(const HObject& object, HStatus* status = nullptr);
    explicit HFnNurbsSurface(const HDagPath& path, HStatus* status = nullptr);

    HFn::Type type() const override;

    // Makes a surface: under a new transform (returned) or under parent
    // (the shape is returned).
    HObject create(const HPointArray& controlVertices, const HDoubleArray& uKnots, const HDoubleArray& vKnots,
                   unsigned int degreeInU, unsigned int degreeInV, Form formU, Form formV, bool createRational,
                   const HObject& parentOrOwner = HObject::kNullObj, HStatus* status = nullptr);

    int numCVsInU(HStatus* status = nullptr) const;
    int numCVsInV(HStatus* status = nullptr) const;
    int degreeU(HStatus* status = nullptr) const;
    int degreeV(HStatus* status = nullptr) const;
    Form formInU(HStatus* status = nullptr) const;
    Form formInV(HStatus* status = nullptr) const;
    int numKnotsInU(HStatus* status = nullptr) const;
    int numKnotsInV(HStatus* status = nullptr) const;
    bool isRational(HStatus* status = nullptr) const;
    HStatus getCVs(HPointArray& controlVertices, HSpace::Space space = HSpace::kObject) const;
    HStatus getCV(unsigned int uIndex, unsigned int vIndex, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    HStatus setCV(unsigned int uIndex, unsigned int vIndex, const HPoint& point, HSpace::Space space = HSpace::kObject);
    HStatus getKnotsInU(HDoubleArray& knots) const;
    HStatus getKnotsInV(HDoubleArray& knots) const;
    HStatus getKnotDomain(double& startU, double& endU, double& startV, double& endV) const;
    HStatus getPointAtParam(double u, double v, HPoint& point, HSpace::Space space = HSpace::kObject) const;
    // The parameters of the surface point closest to point; fails when it
    // is farther than tolerance (or, unless ignored, outside the trims).
    HStatus getParamAtPoint(const HPoint& point, double& u, double& v, bool ignoreTrimBoundaries,
                            HSpace::Space space = HSpace::kObject, double tolerance = 1.0e-3) const;
    bool isPointOnSurface(const HPoint& point, double tolerance = 1.0e-3, HSpace::Space space = HSpace::kObject,
                          HStatus* status = nullptr) const;

    // Trims.
    bool isTrimmedSurface(HStatus* status = nullptr) const;
    unsigned int numRegions(HStatus* status = nullptr) const;
    unsigned int numBoundaries(unsigned int region, HStatus* status = nullptr) const;
    BoundaryType boundaryType(unsigned int region, unsigned int boundary, HStatus* status = nullptr) const;
    unsigned int numEdges(unsigned int region, unsigned int boundary, HStatus* status = nullptr) const;
    // The 2D curves of one edge of a boundary, as curve data objects.
    HObjectArray edge(unsigned int region, unsigned int boundary, unsigned int edge, bool paramEdge = true,
                      HStatus* status = nullptr) const;
    bool isParamOnSurface(double u, double v, HStatus* status = nullptr) const;
    // Trims with one region made of the boundaries (the first is the
    // outer loop); curves must be 2D curve data. Replaces earlier trims.
    HStatus trimWithBoundaries(const HTrimBoundaryArray& boundaries, bool flipNormal = false,
                               double edgeTolerance = 1.0e-3, double pointTolerance = 1.0e-5);
    HStatus removeTrims();

    // A polygon mesh of the surface, under a new transform (returned) or
    // parent.
    HObject tesselate(const HTesselationParams& params = HTesselationParams(),
                      const HObject& parentOrOwner = HObject::kNullObj, HStatus* status = nullptr);
    HStatus updateSurface();

private:
    HStatus load(hoxa::HostNurbsSurface& surface) const;
    HStatus store(const hoxa::HostNurbsSurface& surface);
};
