#include "api/HFnNurbsCurve.h"

#include "host/HostSessionScene.h"
#include "host/HostData.h"
#include "host/HostNode.h"
#include "host/HostNurbs.h"
#include "host/HostSession.h"

#include <algorithm>
#include <cmath>

namespace {

using hoxa::detail::scene;

std::shared_ptr<hoxa::HostData> curveData(const HObject& o)
{
    auto d = std::dynamic_pointer_cast<hoxa::HostData>(o.impl());
    return d && d->code == HFn::kNurbsCurveData ? d : nullptr;
}

} // namespace

HFnNurbsCurve::HFnNurbsCurve(const HObject& object, HStatus* status)
{
    hSetStatus(status, setObject(object));
}

HFnNurbsCurve::HFnNurbsCurve(const HDagPath& path, HStatus* status)
{
    hSetStatus(status, setObject(path));
}

HFn::Type HFnNurbsCurve::type() const
{
    return HFn::kNurbsCurve;
}

HStatus HFnNurbsCurve::setObject(const HObject& object)
{
    if (curveData(object)) {
        HFnDagNode::setObject(HObject());
        mObject = object;
        return HStatus::kSuccess;
    }
    return HFnDagNode::setObject(object);
}

HStatus HFnNurbsCurve::load(hoxa::HostNurbsCurve& curve) const
{
    if (auto d = curveData(mObject)) {
        size_t pos = 0;
        return curve.read(d->value.numbers(), pos) ? HStatus::kSuccess : HStatus::kFailure;
    }
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    return hoxa::HostNurbs::loadCurve(scene(), node, curve) ? HStatus::kSuccess : HStatus::kFailure;
}

HStatus HFnNurbsCurve::store(const hoxa::HostNurbsCurve& curve)
{
    if (!curve.valid()) {
        return HStatus::kInvalidParameter;
    }
    if (auto d = curveData(mObject)) {
        std::vector<double> numbers;
        curve.write(numbers);
        d->value = hoxa::HostValue::ofNumbers(numbers, 7);
        return HStatus::kSuccess;
    }
    auto node = hostNode();
    if (!node) {
        return HStatus::kInvalidParameter;
    }
    return hoxa::HostNurbs::storeCurve(scene(), node, curve) ? HStatus::kSuccess : HStatus::kFailure;
}

HObject HFnNurbsCurve::create(const HPointArray& cvs, const HDoubleArray& knots, unsigned int degree, Form form,
                              bool create2D, bool createRational, const HObject& owner, HStatus* status)
{
    hoxa::HostNurbsCurve curve;
    curve.degree = static_cast<int>(std::min(degree, 1000u));
    curve.form = form;
    curve.twoD = create2D;
    curve.rational = createRational;
    for (unsigned i = 0; i < cvs.length(); ++i) {
        const HPoint& p = cvs[i];
        double w = createRational ? p.w : 1.0;
        curve.cvs.insert(curve.cvs.end(), {p.x, p.y, create2D ? 0.0 : p.z, w});
    }
    curve.knots = knots.items();
    bool periodicOk = true;
    if (form == kPeriodic) {
        // The last degree control vertices repeat the first ones.
        size_t n = curve.numCVs();
        size_t d = static_cast<size_t>(std::max(curve.degree, 0));
        periodicOk = n >= 2 * d;
        for (size_t i = 0; periodicOk && i < d; ++i) {
            for (size_t k = 0; k < 3; ++k) {
                periodicOk = periodicOk && std::fabs(curve.cvs[i * 4 + k] - curve.cvs[(n - d + i) * 4 + k]) < 1e-9;
            }
        }
    }
    if (!curve.valid() || !periodicOk) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HObject();
    }
    if (curveData(owner)) {
        setObject(owner);
        HStatus s = store(curve);
        hSetStatus(status, s);
        return s ? owner : HObject();
    }
    HStatus s;
    HFnDagNode dag;
    HObject made = dag.create(HString("nurbsCurve"), owner, &s);
    if (s) {
        s = setObject(owner.isNull() ? HFnDagNode(made).child(0) : made);
    }
    if (s) {
        s = store(curve);
    }
    hSetStatus(status, s);
    return s ? made : HObject();
}

int HFnNurbsCurve::numCVs(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s ? static_cast<int>(c.numCVs()) : 0;
}

int HFnNurbsCurve::degree(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s ? c.degree : 0;
}

HFnNurbsCurve::Form HFnNurbsCurve::form(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s ? static_cast<Form>(c.form) : kInvalid;
}

int HFnNurbsCurve::numSpans(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s ? static_cast<int>(c.numCVs()) - c.degree : 0;
}

int HFnNurbsCurve::numKnots(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s ? static_cast<int>(c.knots.size()) : 0;
}

bool HFnNurbsCurve::isRational(HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    return s && c.rational;
}

HStatus HFnNurbsCurve::getCVs(HPointArray& out, HSpace::Space) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s) {
        out.clear();
        for (size_t i = 0; i < c.numCVs(); ++i) {
            out.append(HPoint(c.cvs[i * 4], c.cvs[i * 4 + 1], c.cvs[i * 4 + 2], c.cvs[i * 4 + 3]));
        }
    }
    return s;
}

HStatus HFnNurbsCurve::setCVs(const HPointArray& in, HSpace::Space)
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (!s) {
        return s;
    }
    if (in.length() != c.numCVs()) {
        return HStatus::kInvalidParameter;
    }
    for (unsigned i = 0; i < in.length(); ++i) {
        c.cvs[i * 4] = in[i].x;
        c.cvs[i * 4 + 1] = in[i].y;
        c.cvs[i * 4 + 2] = c.twoD ? 0.0 : in[i].z;
        c.cvs[i * 4 + 3] = c.rational ? in[i].w : 1.0;
    }
    return store(c);
}

HStatus HFnNurbsCurve::getCV(unsigned int index, HPoint& point, HSpace::Space) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s && index >= c.numCVs()) {
        s = HStatus::kInvalidParameter;
    }
    if (s) {
        point = HPoint(c.cvs[index * 4], c.cvs[index * 4 + 1], c.cvs[index * 4 + 2], c.cvs[index * 4 + 3]);
    }
    return s;
}

HStatus HFnNurbsCurve::setCV(unsigned int index, const HPoint& point, HSpace::Space)
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (!s || index >= c.numCVs()) {
        return s ? HStatus(HStatus::kInvalidParameter) : s;
    }
    c.cvs[index * 4] = point.x;
    c.cvs[index * 4 + 1] = point.y;
    c.cvs[index * 4 + 2] = c.twoD ? 0.0 : point.z;
    c.cvs[index * 4 + 3] = c.rational ? point.w : 1.0;
    return store(c);
}

HStatus HFnNurbsCurve::getKnots(HDoubleArray& out) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s) {
        out.items() = c.knots;
    }
    return s;
}

HStatus HFnNurbsCurve::setKnots(const HDoubleArray& in, unsigned int startIndex, unsigned int endIndex)
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (!s) {
        return s;
    }
    if (startIndex > endIndex || endIndex >= c.knots.size() || in.length() != endIndex - startIndex + 1) {
        return HStatus::kInvalidParameter;
    }
    for (unsigned i = startIndex; i <= endIndex; ++i) {
        c.knots[i] = in[i - startIndex];
    }
    return store(c);
}

double HFnNurbsCurve::knot(unsigned int index, HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s && index >= c.knots.size()) {
        s = HStatus::kInvalidParameter;
    }
    hSetStatus(status, s);
    return s ? c.knots[index] : 0.0;
}

HStatus HFnNurbsCurve::setKnot(unsigned int index, double value)
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (!s || index >= c.knots.size()) {
        return s ? HStatus(HStatus::kInvalidParameter) : s;
    }
    c.knots[index] = value;
    return store(c);
}

HStatus HFnNurbsCurve::getKnotDomain(double& start, double& end) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s) {
        start = c.minParam();
        end = c.maxParam();
    }
    return s;
}

HStatus HFnNurbsCurve::getPointAtParam(double param, HPoint& point, HSpace::Space) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    if (s && (param < c.minParam() || param > c.maxParam())) {
        s = HStatus::kInvalidParameter;
    }
    if (s) {
        double p[3];
        c.evaluate(param, p);
        point = HPoint(p[0], p[1], p[2]);
    }
    return s;
}

double HFnNurbsCurve::closestParam(const HPoint& point, double& distance, HStatus* status) const
{
    hoxa::HostNurbsCurve c;
    HStatus s = load(c);
    hSetStatus(status, s);
    if (!s) {
        return 0.0;
    }
    const double p[3] = {point.x, point.y, point.z};
    return c.closestParam(p, distance);
}

bool HFnNurbsCurve::isPointOnCurve(const HPoint& point, double tolerance, HSpace::Space, HStatus* status) const
{
    double distance = 0.0;
    HStatus s;
    closestParam(point, distance, &s);
    hSetStatus(status, s);
    return s && distance <= tolerance;
}

HStatus HFnNurbsCurve::updateCurve()
{
    return mObject.isNull() ? HStatus::kInvalidParameter : HStatus::kSuccess;
}
