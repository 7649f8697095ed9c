#include "api/HFnNurbsSurface.h"

#include "api/HFnNurbsCurveData.h"
#include "host/HostSessionScene.h"
#include "host/HostData.h"
#include "host/HostMesh.h"
#include "host/HostNode.h"
#include "host/HostNurbs.h"
#include "host/HostSession.h"

#include <algorithm>

namespace {

using hoxa::detail::scene;

} // namespace

HFnNurbsSurface::HFnNurbsSurface(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnNurbsSurface::HFnNurbsSurface(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnNurbsSurface::type() const
{
    return HFn::kNurbsSurface;
}

HStatus HFnNurbsSurface::load(hoxa::HostNurbsSurface& surface) const
{
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    return hoxa::HostNurbs::loadSurface(scene(), node, surface) ? HStatus::kSuccess : HStatus::kFailure;
}

HStatus HFnNurbsSurface::store(const hoxa::HostNurbsSurface& surface)
{
    auto node = hostNode();
    if (!node || !surface.valid()) {
        return HStatus::kInvalidParameter;
    }
    return hoxa::HostNurbs::storeSurface(scene(), node, surface) ? HStatus::kSuccess : HStatus::kFailure;
}

HObject HFnNurbsSurface::create(const HPointArray& cvs, const HDoubleArray& uKnots, const HDoubleArray& vKnots,
                                unsigned int degreeInU, unsigned int degreeInV, Form formU, Form formV,
                                bool createRational, const HObject& parent, HStatus* status)
{
    hoxa::HostNurbsSurface s;
    s.degreeU = static_cast<int>(std::min(degreeInU, 1000u));
    s.degreeV = static_cast<int>(std::min(degreeInV, 1000u));
    s.formU = formU;
    s.formV = formV;
    s.rational = createRational;
    s.knotsU = uKnots.items();
    s.knotsV = vKnots.items();
    // The counts follow from the knots.
    if (s.knotsU.size() + 1 >= static_cast<size_t>(s.degreeU) &&
        s.knotsV.size() + 1 >= static_cast<size_t>(s.degreeV)) {
        s.numU = s.knotsU.size() + 1 - static_cast<size_t>(s.degreeU);
        s.numV = s.knotsV.size() + 1 - static_cast<size_t>(s.degreeV);
    }
    if (s.numU * s.numV != cvs.length()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    for (unsigned i = 0; i < cvs.length(); ++i) {
        const HPoint& p = cvs[i];
        s.cvs.insert(s.cvs.end(), {p.x, p.y, p.z, createRational ? p.w : 1.0});
    }
    if (!s.valid()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    HStatus st;
    HFnDagNode dag;
    HObject made = dag.create(HString("nurbsSurface"), parent, &st);
    if (st) {
        st = setObject(parent.isNull() ? HFnDagNode(made).child(0) : made);
    }
    if (st) {
        st = store(s);
    }
    hSetStatus(status, st);
    return st ? made : HObject();
}

#define HOXA_SURFACE_QUERY(Type, Name, Expression, Fallback)                                                           \
    Type HFnNurbsSurface::Name(HStatus* status) const                                                                  \
    {                                                                                                                  \
        hoxa::HostNurbsSurface s;                                                                                      \
        HStatus st = load(s);                                                                                          \
        hSetStatus(status, st);                                                                                        \
        return st ? (Expression) : (Fallback);                                                                         \
    }

HOXA_SURFACE_QUERY(int, numCVsInU, static_cast<int>(s.numU), 0)
HOXA_SURFACE_QUERY(int, numCVsInV, static_cast<int>(s.numV), 0)
HOXA_SURFACE_QUERY(int, degreeU, s.degreeU, 0)
HOXA_SURFACE_QUERY(int, degreeV, s.degreeV, 0)
HOXA_SURFACE_QUERY(HFnNurbsSurface::Form, formInU, static_cast<Form>(s.formU), kInvalid)
HOXA_SURFACE_QUERY(HFnNurbsSurface::Form, formInV, static_cast<Form>(s.formV), kInvalid)
HOXA_SURFACE_QUERY(int, numKnotsInU, static_cast<int>(s.knotsU.size()), 0)
HOXA_SURFACE_QUERY(int, numKnotsInV, static_cast<int>(s.knotsV.size()), 0)
HOXA_SURFACE_QUERY(bool, isRational, s.rational, false)
HOXA_SURFACE_QUERY(bool, isTrimmedSurface, s.isTrimmed(), false)
HOXA_SURFACE_QUERY(unsigned int, numRegions, static_cast<unsigned>(s.regions.size()), 0u)

#undef HOXA_SURFACE_QUERY

HStatus HFnNurbsSurface::getCVs(HPointArray& out, HSpace::Space) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        out.clear();
        for (size_t i = 0; i + 3 < s.cvs.size(); i += 4) {
            out.append(HPoint(s.cvs[i], s.cvs[i + 1], s.cvs[i + 2], s.cvs[i + 3]));
        }
    }
    return st;
}

HStatus HFnNurbsSurface::getCV(unsigned int u, unsigned int v, HPoint& point, HSpace::Space) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st && (u >= s.numU || v >= s.numV)) {
        st = HStatus::kInvalidParameter;
    }
    if (st) {
        size_t i = (u * s.numV + v) * 4;
        point = HPoint(s.cvs[i], s.cvs[i + 1], s.cvs[i + 2], s.cvs[i + 3]);
    }
    return st;
}

HStatus HFnNurbsSurface::setCV(unsigned int u, unsigned int v, const HPoint& point, HSpace::Space)
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (!st || u >= s.numU || v >= s.numV) {
        return st ? HStatus(HStatus::kInvalidParameter) : st;
    }
    size_t i = (u * s.numV + v) * 4;
    s.cvs[i] = point.x;
    s.cvs[i + 1] = point.y;
    s.cvs[i + 2] = point.z;
    s.cvs[i + 3] = s.rational ? point.w : 1.0;
    return store(s);
}

HStatus HFnNurbsSurface::getKnotsInU(HDoubleArray& knots) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        knots.items() = s.knotsU;
    }
    return st;
}

HStatus HFnNurbsSurface::getKnotsInV(HDoubleArray& knots) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        knots.items() = s.knotsV;
    }
    return st;
}

HStatus HFnNurbsSurface::getKnotDomain(double& u0, double& u1, double& v0, double& v1) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        s.range(u0, u1, v0, v1);
    }
    return st;
}

HStatus HFnNurbsSurface::getPointAtParam(double u, double v, HPoint& point, HSpace::Space) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        double p[3];
        s.evaluate(u, v, p);
        point = HPoint(p[0], p[1], p[2]);
    }
    return st;
}

HStatus HFnNurbsSurface::getParamAtPoint(const HPoint& point, double& u, double& v, bool ignoreTrimBoundaries,
                                         HSpace::Space, double tolerance) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (!st) {
        return st;
    }
    const double p[3] = {point.x, point.y, point.z};
    double bu = 0.0;
    double bv = 0.0;
    double distance = 0.0;
    if (!s.closestParams(p, ignoreTrimBoundaries, bu, bv, distance) || distance > tolerance) {
        return HStatus::kFailure;
    }
    u = bu;
    v = bv;
    return HStatus::kSuccess;
}

bool HFnNurbsSurface::isPointOnSurface(const HPoint& point, double tolerance, HSpace::Space space,
                                       HStatus* status) const
{
    double u = 0.0;
    double v = 0.0;
    HStatus st = getParamAtPoint(point, u, v, false, space, tolerance);
    hSetStatus(status, st == HStatus::kFailure ? HStatus(HStatus::kSuccess) : st);
    return static_cast<bool>(st);
}

unsigned int HFnNurbsSurface::numBoundaries(unsigned int region, HStatus* status) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st && region >= s.regions.size()) {
        st = HStatus::kInvalidParameter;
    }
    hSetStatus(status, st);
    return st ? static_cast<unsigned>(s.regions[region].size()) : 0u;
}

HFnNurbsSurface::BoundaryType HFnNurbsSurface::boundaryType(unsigned int region, unsigned int boundary,
                                                            HStatus* status) const
{
    HStatus st;
    unsigned count = numBoundaries(region, &st);
    if (st && boundary >= count) {
        st = HStatus::kInvalidParameter;
    }
    hSetStatus(status, st);
    return !st ? kInvalidBoundary : boundary == 0 ? kOuter : kInner;
}

unsigned int HFnNurbsSurface::numEdges(unsigned int region, unsigned int boundary, HStatus* status) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st && (region >= s.regions.size() || boundary >= s.regions[region].size())) {
        st = HStatus::kInvalidParameter;
    }
    hSetStatus(status, st);
    return st ? static_cast<unsigned>(s.regions[region][boundary].size()) : 0u;
}

HObjectArray HFnNurbsSurface::edge(unsigned int region, unsigned int boundary, unsigned int edgeIndex, bool,
                                   HStatus* status) const
{
    HObjectArray out;
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st && (region >= s.regions.size() || boundary >= s.regions[region].size() ||
               edgeIndex >= s.regions[region][boundary].size())) {
        st = HStatus::kInvalidParameter;
    }
    if (st) {
        std::vector<double> numbers;
        s.regions[region][boundary][edgeIndex].write(numbers);
        out.append(
            HObject(std::make_shared<hoxa::HostData>(HFn::kNurbsCurveData, hoxa::HostValue::ofNumbers(numbers, 7))));
    }
    hSetStatus(status, st);
    return out;
}

bool HFnNurbsSurface::isParamOnSurface(double u, double v, HStatus* status) const
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    hSetStatus(status, st);
    if (!st) {
        return false;
    }
    double u0 = 0;
    double u1 = 0;
    double v0 = 0;
    double v1 = 0;
    s.range(u0, u1, v0, v1);
    return u >= u0 && u <= u1 && v >= v0 && v <= v1 && s.insideTrims(u, v);
}

HStatus HFnNurbsSurface::trimWithBoundaries(const HTrimBoundaryArray& boundaries, bool flipNormal, double, double)
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (!st) {
        return st;
    }
    if (boundaries.length() == 0) {
        return HStatus::kInvalidParameter;
    }
    std::vector<std::vector<hoxa::HostNurbsCurve>> region;
    for (unsigned b = 0; b < boundaries.length(); ++b) {
        std::vector<hoxa::HostNurbsCurve> loop;
        const HObjectArray& curves = boundaries[b];
        for (unsigned c = 0; c < curves.length(); ++c) {
            auto data = std::dynamic_pointer_cast<hoxa::HostData>(curves[c].impl());
            hoxa::HostNurbsCurve curve;
            size_t pos = 0;
            if (!data || data->code != HFn::kNurbsCurveData || !curve.read(data->value.numbers(), pos) || !curve.twoD) {
                return HStatus::kInvalidParameter;
            }
            loop.push_back(curve);
        }
        if (loop.empty()) {
            return HStatus::kInvalidParameter;
        }
        region.push_back(loop);
    }
    s.regions = {region};
    s.flipNormal = flipNormal;
    return store(s);
}

HStatus HFnNurbsSurface::removeTrims()
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    if (st) {
        s.regions.clear();
        st = store(s);
    }
    return st;
}

HObject HFnNurbsSurface::tesselate(const HTesselationParams& params, const HObject& parent, HStatus* status)
{
    hoxa::HostNurbsSurface s;
    HStatus st = load(s);
    hoxa::HostMesh mesh;
    if (st) {
        st = hoxa::HostNurbs::tessellate(s, params.uNumber(), params.vNumber(), mesh) ? HStatus::kSuccess
                                                                                      : HStatus::kFailure;
    }
    HObject made;
    if (st) {
        HFnDagNode dag;
        made = dag.create(HString("mesh"), parent, &st);
    }
    if (st) {
        HObject shape = parent.isNull() ? HFnDagNode(made).child(0) : made;
        auto node = std::dynamic_pointer_cast<hoxa::HostNode>(shape.impl());
        if (!node || !mesh.store(scene(), node)) {
            st = HStatus::kFailure;
        }
    }
    hSetStatus(status, st);
    return st ? made : HObject();
}

HStatus HFnNurbsSurface::updateSurface()
{
    return mObject.isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess;
}
