#include "scene/geometry/VQmtBoundary.h"

#include "object/VQmtSdkManager.h"
#include "scene/geometry/CloneGeometry.h"
#include "object/datatypes/QmtDataTypes.h"
#include "scene/geometry/VQmtNurbsCurve.h"

#include <algorithm>
#include <cmath>

namespace {

const double kLineTolerance = 1e-10;
const double kDirectionTolerance = 1e-6;

} // namespace

const char* VQmtBoundary::sOuterFlag = "OuterBoundary";

QMT_OBJECT_IMPLEMENT(VQmtBoundary)

VQmtBoundary::VQmtBoundary(VQmtSdkManager& manager, const char* name) : VQmtGeometry(manager, name) {}

VQmtBoundary::~VQmtBoundary() {}

void VQmtBoundary::Destruct(bool recursive, bool dependents)
{
    VQmtGeometry::Destruct(recursive, dependents);
}

VQmtNodeAttribute::EAttributeType VQmtBoundary::GetAttributeType() const
{
    return eBoundary;
}

VString VQmtBoundary::GetTypeName() const
{
    return VString("Boundary");
}

VStringList VQmtBoundary::GetTypeFlags() const
{
    return VStringList();
}

void VQmtBoundary::Construct(const VQmtObject* from)
{
    Construct(dynamic_cast<const VQmtBoundary*>(from));
}

void VQmtBoundary::Construct(const VQmtBoundary* from)
{
    VQmtGeometry::Construct(static_cast<const VQmtObject*>(from));
    VQmtProperty::Create(this, sOuterFlag, DTBool, "", true, nullptr);
}

int VQmtBoundary::Compare(VQmtObject* other, eQmtCompare mode)
{
    VQmtObject::Compare(other, mode);
    return 0;
}

VQmtObject* VQmtBoundary::Clone(VQmtObject* container, ECloneType type) const
{
    return CloneGeometry(*this, container, type);
}

// ---- Curves ------------------------------------------------------------------------

bool VQmtBoundary::AddCurve(VQmtNurbsCurve* curve)
{
    return curve != nullptr && GetRootProperty().ConnectSrcObject(curve, 0);
}

int VQmtBoundary::GetCurveCount() const
{
    return GetRootProperty().GetSrcObjectCount(VQmtNurbsCurve::ClassId);
}

VQmtNurbsCurve* VQmtBoundary::GetCurve(int index)
{
    if (index < 0 || index >= GetCurveCount()) {
        return nullptr;
    }
    return static_cast<VQmtNurbsCurve*>(GetRootProperty().GetSrcObject(VQmtNurbsCurve::ClassId, index));
}

const VQmtNurbsCurve* VQmtBoundary::GetCurve(int index) const
{
    return const_cast<VQmtBoundary*>(this)->GetCurve(index);
}

void VQmtBoundary::ClearCurves()
{
    for (int i = GetCurveCount() - 1; i >= 0; --i) {
        if (VQmtNurbsCurve* curve = GetCurve(i)) {
            curve->Destroy();
        }
    }
}

void VQmtBoundary::CopyCurves(const VQmtBoundary& source)
{
    const int count = source.GetCurveCount();
    for (int i = 0; i < count; ++i) {
        const VQmtNurbsCurve* curve = source.GetCurve(i);
        VQmtNurbsCurve* copy = curve != nullptr ? curve->TypedClone(nullptr, eFullClone) : nullptr;
        if (copy != nullptr && !AddCurve(copy)) {
            copy->Destroy();
        }
    }
}

void VQmtBoundary::Reset()
{
    VQmtProperty outer = FindProperty(sOuterFlag, true);
    if (outer.IsValid()) {
        const bool value = false;
        outer.Set(&value, eQmtBool, true);
    }
}

VQmtBoundary& VQmtBoundary::operator=(const VQmtBoundary& source)
{
    if (&source == this) {
        return *this;
    }
    ClearCurves();
    CopyCurves(source);
    VQmtGeometry::operator=(source);
    return *this;
}

// ---- Plane geometry ----------------------------------------------------------------

bool VQmtBoundary::IsValid()
{
    const int count = GetCurveCount();
    if (count == 0) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const VQmtNurbsCurve* curve = GetCurve(i);
        if (curve == nullptr || curve->GetDimension() != VQmtNurbsCurve::e2D) {
            return false;
        }
    }
    if (count == 1) {
        return GetCurve(0)->GetType() != VQmtNurbsCurve::eOPEN;
    }
    for (int i = 0; i < count; ++i) {
        if (GetCurve(i)->GetType() != VQmtNurbsCurve::eOPEN) {
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        VQmtNurbsCurve* curve = GetCurve(i);
        VQmtNurbsCurve* next = GetCurve((i + 1) % count);
        if (!curve->FullMultiplicity() || !next->FullMultiplicity()) {
            continue;
        }
        const int points = curve->GetControlPointsCount();
        if (points <= 0 || next->GetControlPointsCount() <= 0) {
            return false;
        }
        if (curve->GetControlPoints()[points - 1] != next->GetControlPoints()[0]) {
            return false;
        }
    }
    return true;
}

bool VQmtBoundary::IsCounterClockwise()
{
    VArrayTemplate<VQmtVector4> polygon;
    const int curves = GetCurveCount();
    for (int c = 0; c < curves; ++c) {
        const VQmtNurbsCurve* curve = GetCurve(c);
        const int count = curve != nullptr ? curve->GetControlPointsCount() : 0;
        const VQmtVector4* points = count > 0 ? curve->GetControlPoints() : nullptr;
        for (int i = 0; i < count; ++i) {
            if (polygon.Add(points[i]) < 0) {
                return false;
            }
        }
    }
    const int n = polygon.GetCount();
    if (n == 0) {
        return false;
    }
    int e = 0;
    for (int i = 1; i < n; ++i) {
        if (polygon[i][0] > polygon[e][0]) {
            e = i;
        }
    }
    int prev = e == 0 ? n - 1 : e - 1;
    int next = e == n - 1 ? 0 : e + 1;
    const double x = polygon[e][0];
    for (int i = 0; i < n; ++i) {
        if (polygon[prev][0] == x) {
            prev = prev == 0 ? n - 1 : prev - 1;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (polygon[next][0] == x) {
            next = next == n - 1 ? 0 : next + 1;
        }
    }
    if (polygon[next][0] == x && polygon[prev][0] == x) {
        return false;
    }
    const VQmtVector4 c = (polygon[prev] - polygon[e]).CrossProduct(polygon[next] - polygon[e]);
    return !(c[2] > 0.0);
}

bool VQmtBoundary::LineSegmentIntersect(VQmtVector4& a1, VQmtVector4& a2, VQmtVector4& b1, VQmtVector4& b2) const
{
    VQmtVector4 d1 = a2 - a1;
    VQmtVector4 d2 = b2 - b1;
    d1.Normalize();
    d2.Normalize();
    if (d2 != d1) {
        d2 = -d2;
    }
    if (d2 == d1) {
        return false;
    }
    double x = 0.0;
    double y = 0.0;
    // A slope over a zero run belongs to degenerate (point) segments only;
    // such segments cross nothing.
    if (std::fabs(a2[0] - a1[0]) <= kLineTolerance) {
        if (b2[0] - b1[0] == 0.0) {
            return false;
        }
        const double m2 = (b2[1] - b1[1]) / (b2[0] - b1[0]);
        x = a2[0];
        y = (b1[1] - m2 * b1[0]) + m2 * x;
    } else if (std::fabs(b2[0] - b1[0]) <= kLineTolerance) {
        const double m1 = (a2[1] - a1[1]) / (a2[0] - a1[0]);
        x = b2[0];
        y = (a1[1] - m1 * a1[0]) + m1 * x;
    } else {
        const double m1 = (a2[1] - a1[1]) / (a2[0] - a1[0]);
        const double m2 = (b2[1] - b1[1]) / (b2[0] - b1[0]);
        if (m1 - m2 == 0.0) {
            return false;
        }
        const double c1 = a1[1] - m1 * a1[0];
        const double c2 = b1[1] - m2 * b1[0];
        x = (c2 - c1) / (m1 - m2);
        y = c2 + m2 * x;
    }
    const bool inA = x >= std::min(a1[0], a2[0]) && x <= std::max(a1[0], a2[0]) && y >= std::min(a1[1], a2[1]) &&
                     y <= std::max(a1[1], a2[1]);
    const bool inB = x >= std::min(b1[0], b2[0]) && x <= std::max(b1[0], b2[0]) && y >= std::min(b1[1], b2[1]) &&
                     y <= std::max(b1[1], b2[1]);
    return inA && inB;
}

bool VQmtBoundary::IsPointInControlHull(VQmtVector4& point)
{
    int crossings = 0;
    const int curves = GetCurveCount();
    for (int c = 0; c < curves; ++c) {
        const VQmtNurbsCurve* curve = GetCurve(c);
        const int count = curve != nullptr ? curve->GetControlPointsCount() : 0;
        VQmtVector4* points = count > 0 ? curve->GetControlPoints() : nullptr;
        for (int j = 1; j < count; ++j) {
            VQmtVector4& q0 = points[j - 1];
            VQmtVector4& q1 = points[j];
            VQmtVector4 ray = point;
            ray[1] = std::max(std::max(q1[1], q0[1]), point[1]) + 1.0;
            if (LineSegmentIntersect(point, ray, q1, q0)) {
                ++crossings;
            } else if (std::fabs(q1[0] - q0[0]) <= kLineTolerance && std::fabs(q1[0] - point[0]) <= kLineTolerance &&
                       std::min(q0[1], q1[1]) <= point[1] && point[1] <= std::max(q0[1], q1[1])) {
                ++crossings;
            }
        }
    }
    return crossings % 2 == 1;
}

VQmtVector4 VQmtBoundary::ComputePointInBoundary()
{
    VQmtNurbsCurve* first = GetCurve(0);
    VQmtNurbsCurve* last = GetCurve(GetCurveCount() - 1);
    if (first == nullptr || last == nullptr || first->GetControlPointsCount() < 2 ||
        last->GetControlPointsCount() < 2) {
        // Without two points at each end there is no corner to step into.
        return first != nullptr && first->GetControlPointsCount() > 0 ? first->GetControlPoints()[0] : VQmtVector4();
    }
    const VQmtVector4* p0 = first->GetControlPoints();
    const VQmtVector4* pl = last->GetControlPoints();
    const int n = last->GetControlPointsCount();
    VQmtVector4 d1 = p0[1] - p0[0];
    VQmtVector4 d2 = pl[n - 2] - pl[n - 1];
    d1.Normalize();
    d2.Normalize();
    VQmtVector4 bisector = (d1 + d2) / 2.0;
    bisector[3] = 0.0;
    bisector.Normalize();
    if (d2 != d1) {
        d2 = -d2;
    }
    if (d2 == d1) {
        if (std::fabs(d1[0]) > kDirectionTolerance) {
            bisector[0] = -d1[1];
            bisector[1] = d1[0];
        } else {
            bisector[0] = 1.0;
            bisector[1] = 0.0;
            bisector[2] = 0.0;
        }
    }
    const VQmtVector4 offset = bisector * 0.01;
    VQmtVector4 inside = p0[0] + offset;
    if (!IsPointInControlHull(inside)) {
        inside = p0[0] - offset;
    }
    return inside;
}
