// NURBS curves, surfaces and trimmed surfaces with their curves on surface,
// and the replacement of exported surfaces by meshes the host tessellates.

#include "export/QmtHoxaExport.h"
#include "scene/graph/VQmtNodeWalk.h"

#include "api/HDoubleArray.h"
#include "api/HFnDependencyNode.h"
#include "api/HFnMesh.h"
#include "api/HFnNurbsCurve.h"
#include "api/HFnNurbsSurface.h"
#include "api/HGlobal.h"
#include "api/HItDag.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"
#include "core/QmtHoxaSdkManager.h"
#include "export/QmtHoxaEnvelopeHold.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtMesh.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Upper limit for the display step that BuildNurbsSurface takes from the host's shading precision.
const int kMaximumStep = 15;

// Host knots h0..h(n-1) into format knots F[1..n], with one extrapolated
// knot at each end.
void CopyKnots(const HDoubleArray& host, double* format, int formatCount)
{
    // Host knots 0, 1, 2, 3 become -1, 0, 1, 2, 3, 4: the ends are 2*0-1 and 2*3-2. Where the end
    // knots are repeated, as in 0, 0, 1, 1, the spacing is zero and the ends repeat them once
    // more. A null target or one with fewer than n + 2 places is left untouched.
    const int n = static_cast<int>(host.length());
    if (format == nullptr || formatCount < n + 2)
        return;
    for (int i = 0; i < n; ++i)
        format[i + 1] = host[static_cast<unsigned int>(i)];
    // Extrapolation needs two knots to get a spacing, so with fewer the end places are not
    // written.
    if (n > 1) {
        format[0] = 2.0 * host[0] - host[1];
        format[formatCount - 1] = 2.0 * host[static_cast<unsigned int>(n - 1)] - host[static_cast<unsigned int>(n - 2)];
    }
}

// The "weights" array of a NURBS node when it holds at least count
// elements; null otherwise.
HPlug Weights(const HObject& node, unsigned int count)
{
    // Callers take a null plug to mean that all weights stay at 1. A missing attribute and an
    // array with too few elements are treated alike, because the elements are later read by
    // physical position, which would not line up with the points in a sparse array.
    HFnDependencyNode fn(node);
    HStatus status;
    HPlug plug = fn.findPlug(HString("weights"), &status);
    if (!status || plug.isNull() || !plug.isArray() || plug.numElements() < count)
        return HPlug();
    return plug;
}

// The shape of a transform's path (the host's function sets want it).
HDagPath ShapePath(const HDagPath& path)
{
    HDagPath shape(path);
    // Only a transform is extended; a path that already ends at a shape comes back as it is.
    if (shape.apiType() == HFn::kTransform)
        shape.extendToShape();
    return shape;
}

} // namespace

// Null is returned only when the curve cannot be created. When a host query fails later, the
// partly filled curve comes back with the failed status, so a caller must test both and destroy a
// curve it does not use.
VQmtNurbsCurve* QmtHoxaExport::BuildNurbsCurve(HFnNurbsCurve& curve, HStatus& status, bool twoDimensional)
{
    VQmtNurbsCurve* result = VQmtNurbsCurve::Create(mScene, "");
    if (result == nullptr) {
        status = HStatus::kFailure;
        return nullptr;
    }
    const int degree = curve.degree(&status);
    if (!status)
        return result;
    // The order is the degree plus one: a cubic curve of degree 3 gets order 4.
    result->SetOrder(degree + 1);
    const HFnNurbsCurve::Form form = curve.form(&status);
    if (!status || form == HFnNurbsCurve::kInvalid || form == HFnNurbsCurve::kLast)
        return result;
    VQmtNurbsCurve::EType type = VQmtNurbsCurve::eOPEN;
    // The host repeats leading points at the end of a curve that joins up: one for a closed form,
    // as many as the degree for a periodic one. These are not stored again. A periodic cubic with
    // 11 host points keeps 8.
    int dropped = 0;
    if (form == HFnNurbsCurve::kClosed) {
        type = VQmtNurbsCurve::eCLOSED;
        dropped = 1;
    } else if (form == HFnNurbsCurve::kPeriodic) {
        type = VQmtNurbsCurve::ePERIODIC;
        dropped = degree;
    }
    result->SetDimension(twoDimensional ? VQmtNurbsCurve::e2D : VQmtNurbsCurve::e3D);

    const int hostCount = curve.numCVs(&status);
    if (!status || hostCount <= dropped)
        return result;
    const int count = hostCount - dropped;
    // The order, count and type must be settled before this call, and the point and knot arrays
    // are fetched only after it.
    result->InitControlPoints(count, type);
    HPointArray cvs;
    status = curve.getCVs(cvs, HSpace::kObject);
    if (!status)
        return result;
    VQmtVector4* points = result->GetControlPoints();
    // The fourth component starts as weight 1 and is replaced further down if the node has
    // weights. The loop is bounded by both the reduced count and the number of points the host
    // returned.
    for (int i = 0; i < count && i < static_cast<int>(cvs.length()); ++i)
        points[i] = VQmtVector4(cvs[static_cast<unsigned int>(i)].x, cvs[static_cast<unsigned int>(i)].y,
                                cvs[static_cast<unsigned int>(i)].z, 1.0);

    HDoubleArray knots;
    status = curve.getKnots(knots);
    if (!status)
        return result;
    double* formatKnots = result->GetKnotVector();
    const int knotCount = result->GetKnotCount();
    CopyKnots(knots, formatKnots, knotCount);
    // For a linear curve that really passes through its end points, the extrapolated end knot is
    // replaced by a copy of its neighbour. Host knots 0, 1, 2 would give -1 and 3 at the ends;
    // here they become 0 and 2. Each end is tested on its own, with a tolerance of 0.001 in object
    // space.
    if (result->GetOrder() == 2 && formatKnots != nullptr && knotCount >= 2 && cvs.length() > 0) {
        if (curve.isPointOnCurve(cvs[0], 0.001, HSpace::kObject))
            formatKnots[0] = formatKnots[1];
        if (curve.isPointOnCurve(cvs[cvs.length() - 1], 0.001, HSpace::kObject))
            formatKnots[knotCount - 1] = formatKnots[knotCount - 2];
    }

    // The weights need to cover only the points that are kept, not the repeated ones. An element
    // that cannot be read leaves its point at weight 1 and does not fail the curve.
    HPlug weights = Weights(curve.object(), static_cast<unsigned int>(count));
    for (int i = 0; !weights.isNull() && i < count; ++i) {
        double weight = 1.0;
        if (weights.elementByPhysicalIndex(static_cast<unsigned int>(i)).getValue(weight))
            points[i][3] = weight;
    }
    status = HStatus::kSuccess;
    return result;
}

// Degrees, forms, knots and display step come from surface or its open copy. With useOther, the
// control points and weights come from other instead, which must therefore have the same point
// layout.
VQmtNurbsSurface* QmtHoxaExport::BuildNurbsSurface(HFnNurbsSurface& surface, bool rebuildPeriodic, bool useOther,
                                                   HFnNurbsSurface& other)
{
    // This function set stands on the given surface at first and is moved to the open copy if one
    // is made; all later reads of the layout go through it.
    HFnNurbsSurface working(surface.object());
    HDagPath rebuiltTransform;
    bool rebuilt = false;
    if (rebuildPeriodic &&
        (surface.formInU() == HFnNurbsSurface::kPeriodic || surface.formInV() == HFnNurbsSurface::kPeriodic)) {
        // A periodic surface is read from an open copy that the host makes
        // beside it and that goes again once read.
        HDagPath path;
        // The path leads to the shape, so one step up gives the transform that is passed to the
        // command.
        surface.getPath(path);
        path.pop();
        HStringArray names;
        if (!HGlobal::executeCommand(HString("rebuildSurface -rt 5 -dir 2 -end 1 -kr 1 -rpo 0 -po 0 -name "
                                             "\"TempNurb\" ") +
                                         QmtHoxaHxl::Quote(path.fullPathName()),
                                     names, false, false) ||
            names.length() == 0)
            return nullptr;
        // The command returns names only, so the first is resolved to a path through a selection
        // list.
        HSelectionList list;
        HDagPath copy;
        if (!list.add(names[0]) || !list.getDagPath(0, copy))
            return nullptr;
        rebuiltTransform = copy;
        // The returned name may stand for the transform or its shape. Popping no level or one
        // makes this path end at the transform either way, so that deleting it also takes the
        // shape along.
        rebuiltTransform.pop(copy.apiType() == HFn::kTransform ? 0 : 1);
        copy.extendToShape();
        HStatus status;
        working = HFnNurbsSurface(copy, &status);
        if (!status)
            return nullptr;
        rebuilt = true;
    }
    // Removes the open copy if there is one and does nothing otherwise. Each return below has to
    // call it first, and nothing may read from working afterwards.
    auto dropTemporary = [&]() {
        if (rebuilt)
            HGlobal::executeCommand(HString("delete ") + QmtHoxaHxl::Quote(rebuiltTransform.fullPathName()), false,
                                    false);
    };

    VQmtNurbsSurface* result = VQmtNurbsSurface::Create(mScene, "");
    if (result == nullptr) {
        dropTemporary();
        return nullptr;
    }
    const int degreeU = working.degreeU();
    const int degreeV = working.degreeV();
    result->SetOrder(static_cast<unsigned int>(degreeU + 1), static_cast<unsigned int>(degreeV + 1));

    // Applies the same rule for repeated points as BuildNurbsCurve, separately for each direction.
    // A cubic direction with 11 host points keeps 8 when periodic, 10 when closed and 11 when
    // open; the matching type is handed back through the last parameter.
    auto layout = [](HFnNurbsSurface::Form form, int hostCount, int degree, VQmtNurbsSurface::ENurbType& type) {
        if (form == HFnNurbsSurface::kClosed) {
            type = VQmtNurbsSurface::eCLOSED;
            return hostCount - 1;
        }
        if (form == HFnNurbsSurface::kPeriodic) {
            type = VQmtNurbsSurface::ePERIODIC;
            return hostCount - degree;
        }
        type = VQmtNurbsSurface::eOPEN;
        return hostCount;
    };
    VQmtNurbsSurface::ENurbType uType = VQmtNurbsSurface::eOPEN;
    VQmtNurbsSurface::ENurbType vType = VQmtNurbsSurface::eOPEN;
    const int hostU = working.numCVsInU();
    const int hostV = working.numCVsInV();
    const int uCount = layout(working.formInU(), hostU, degreeU, uType);
    const int vCount = layout(working.formInV(), hostV, degreeV, vType);
    // A direction without points ends the work here, and the surface is returned without control
    // points.
    if (uCount <= 0 || vCount <= 0) {
        dropTemporary();
        return result;
    }
    result->InitControlPoints(uCount, uType, vCount, vType);

    // One array serves both directions, so the U knots must be copied before the V knots are read
    // into it.
    HDoubleArray knots;
    working.getKnotsInU(knots);
    CopyKnots(knots, result->GetUKnotVector(), result->GetUKnotCount());
    working.getKnotsInV(knots);
    CopyKnots(knots, result->GetVKnotVector(), result->GetVKnotCount());

    HFnNurbsSurface& pointSource = useOther ? other : working;
    HPlug weights = Weights(pointSource.object(), static_cast<unsigned int>(uCount * vCount));
    VQmtVector4* points = result->GetControlPoints();
    for (int v = 0; v < vCount; ++v) {
        for (int u = 0; u < uCount; ++u) {
            HPoint cv;
            pointSource.getCV(static_cast<unsigned int>(u), static_cast<unsigned int>(v), cv, HSpace::kObject);
            // The two layouts run in different directions: format points have U fastest, host
            // weights have V fastest. The host index uses the full V count with the repeated
            // points, not vCount. With uCount 4 and hostV 5, the point u = 2, v = 1 is format
            // element 2 + 4*1 = 6 and host weight 2*5 + 1 = 11.
            VQmtVector4& point = points[u + uCount * v];
            point = VQmtVector4(cv.x, cv.y, cv.z, 1.0);
            double weight = 1.0;
            if (!weights.isNull() &&
                weights.elementByPhysicalIndex(static_cast<unsigned int>(u * hostV + v)).getValue(weight))
                point[3] = weight;
        }
    }

    double precision = 0.0;
    HPlug precisionPlug = HFnDependencyNode(working.object()).findPlug(HString("curvePrecisionShaded"));
    if (precisionPlug.isNull() || !precisionPlug.getValue(precision))
        precision = 0.0;
    // The limit is applied before the fraction is cut off: 20 gives step 15 and 3.7 gives 3. A
    // precision that is missing or unreadable gives 0. Both directions get the same step.
    if (precision > kMaximumStep)
        precision = kMaximumStep;
    const int step = static_cast<int>(precision);
    result->SetStep(step, step);
    // The copy may go only now, since the precision above was still read from it.
    dropTemporary();
    return result;
}

// Three host objects play separate parts: the shape gives the visibility and the normal direction,
// the input shape the surface layout, and the input geometry, when usable, the control points.
VQmtNode* QmtHoxaExport::ExportGeometryUntrimmedNurb(HDagPath& path, HFnDagNode& dagNode)
{
    // The hold is a local object, so it lasts until the function returns and covers both
    // FindObject and the reading of the surface.
    const QmtHoxaEnvelopeHold hold(path.childCount() > 0 ? path.child(0) : HObject());
    HObject shape;
    HObject inputShape;
    HObject inputGeometry;
    HString command;
    HStatus status;
    if (!FindObject(nullptr, path, dagNode, status, 0, shape, inputShape, inputGeometry, command, mVertexCacheFlag))
        return nullptr;
    HStatus aStatus;
    HStatus bStatus;
    HFnNurbsSurface a(shape, &aStatus);
    HFnNurbsSurface b(inputShape, &bStatus);
    // The first two objects must both open as surfaces. The input geometry is optional: if it is
    // null or no surface, the points are taken from the input shape.
    if (!aStatus || !bStatus) {
        (aStatus ? bStatus : aStatus).perror("HFnNurbsSurface constructor");
        return nullptr;
    }
    HStatus cStatus;
    HFnNurbsSurface c(inputGeometry, &cStatus);
    const bool useOther = !inputGeometry.isNull() && cStatus;

    QmtHoxaNode* node = mSdkManager->CreateQmtHoxaNode(dagNode.name().asChar(), &path);
    if (node == nullptr)
        return nullptr;
    node->SetShadingMode(VQmtNode::eTextureShading);
    node->SetShapeIndex(0);
    node->SetVisibility(GetNodeVisibility(a));
    // Registering makes the node available as a parent. ExportGeometryTrimmedNurb takes this entry
    // out again if the trimming fails.
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(node));

    // The periodic rebuild is off here, so a periodic surface is exported as periodic and no
    // temporary copy is made.
    VQmtNurbsSurface* surface = BuildNurbsSurface(b, false, useOther, c);
    if (surface != nullptr) {
        HFnDependencyNode fnShape(shape);
        if (fnShape.hasAttribute(HString("create"))) {
            HPlugArray connected;
            // Connections in both directions are collected, and a single reverse-surface node
            // among them is enough to flip the normals.
            fnShape.findPlug(HString("create")).connectedTo(connected, true, true);
            for (unsigned int i = 0; i < connected.length(); ++i) {
                if (connected[i].node().apiType() == HFn::kReverseSurface)
                    surface->SetFlipNormals(true);
            }
        }
        // The attribute has to be set first, because ExtractCurvesOnSurface gets the surface from
        // the node and returns at once if it has none.
        node->SetNodeAttribute(surface);
        ExtractCurvesOnSurface(node, shape);
    }
    // FindObject may hand back a command; it is run only after the geometry has been read.
    if (command.length() > 0)
        HGlobal::executeCommand(command, false, false);
    return node;
}

// Builds the plain surface node first, then puts the trimmed surface in its place with the plain
// one inside. If that fails, the whole node is withdrawn and null is returned.
VQmtNode* QmtHoxaExport::ExportGeometryTrimmedNurb(HDagPath& path, HFnDagNode& dagNode)
{
    VQmtNode* node = ExportGeometryUntrimmedNurb(path, dagNode);
    if (node == nullptr)
        return nullptr;
    // The map entry is removed before the node is destroyed, so that SetTheParent cannot find a
    // pointer to a deleted node. The null result lets callers write return forget().
    auto forget = [&]() {
        mNodeByPath.Remove(path.fullPathName().asChar());
        node->Destroy(true, false);
        return nullptr;
    };
    VQmtNurbsSurface* base = node->GetNurbsSurface();
    VQmtTrimNurbsSurface* trim = VQmtTrimNurbsSurface::Create(mScene, "");
    if (base == nullptr || trim == nullptr)
        return forget();
    // The plain surface must be handed to the trimmed one before the latter replaces it as the
    // node's attribute.
    trim->SetNurbsSurface(base);
    node->SetNodeAttribute(trim);

    HStatus status;
    HFnNurbsSurface host(ShapePath(path), &status);
    // A failed constructor leaves the count at 0, so both a failed query and a surface without
    // regions end in forget below.
    const unsigned int regions = status ? host.numRegions(&status) : 0;
    if (!status || regions == 0)
        return forget();
    for (unsigned int r = 0; r < regions; ++r) {
        const unsigned int boundaries = host.numBoundaries(r, &status);
        if (!status)
            return forget();
        // The boundaries added between the begin and end calls make up one trim region, so the two
        // calls must stay paired around the inner loop.
        trim->BeginTrimRegion();
        for (unsigned int bd = 0; bd < boundaries; ++bd) {
            VQmtBoundary* boundary = VQmtBoundary::Create(mScene, "");
            if (boundary == nullptr)
                continue;
            const unsigned int edges = host.numEdges(r, bd);
            for (unsigned int e = 0; e < edges; ++e) {
                const HObjectArray curves = host.edge(r, bd, e, true);
                for (unsigned int k = 0; k < curves.length(); ++k) {
                    HStatus curveStatus;
                    HFnNurbsCurve fnCurve(curves[k], &curveStatus);
                    if (!curveStatus)
                        continue;
                    VQmtNurbsCurve* curve = BuildNurbsCurve(fnCurve, curveStatus, true);
                    // BuildNurbsCurve can return a curve along with a failed status. Such a curve
                    // is not added to the boundary, so it is destroyed here.
                    if (curve != nullptr && curveStatus)
                        boundary->AddCurve(curve);
                    else if (curve != nullptr)
                        curve->Destroy();
                }
            }
            trim->AddBoundary(boundary);
        }
        trim->EndTrimRegion();
    }
    return node;
}

VQmtNode* QmtHoxaExport::ExportGeometryNurb(HDagPath& path, HFnDagNode& dagNode)
{
    HStatus status;
    HFnNurbsSurface surface(ShapePath(path), &status);
    // If the shape does not open as a surface, the untrimmed export is tried, which makes its own
    // checks.
    if (status && surface.isTrimmedSurface())
        return ExportGeometryTrimmedNurb(path, dagNode);
    return ExportGeometryUntrimmedNurb(path, dagNode);
}

// Expects the path of the transform above the curve, which is also how ExtractCurvesOnSurface
// calls it. The curve is built as three dimensional.
VQmtNode* QmtHoxaExport::BuildNurbsCurveGeometry(HDagPath& path, HFnDagNode& dagNode)
{
    const QmtHoxaEnvelopeHold hold(path.childCount() > 0 ? path.child(0) : HObject());
    HObject shape;
    if (!FindObjectViaDagPath(nullptr, path, 0, shape))
        return nullptr;
    HStatus status;
    HFnNurbsCurve curve(shape, &status);
    if (!status)
        return nullptr;
    QmtHoxaNode* node = mSdkManager->CreateQmtHoxaNode(dagNode.name().asChar(), &path);
    if (node == nullptr)
        return nullptr;
    mNodeByPath.Add(path.fullPathName().asChar(), reinterpret_cast<uintptr_t>(node));
    VQmtNurbsCurve* result = BuildNurbsCurve(curve, status, false);
    // A curve that was only partly read is not attached to the node; it is destroyed and the
    // caller gets null.
    if (result == nullptr || !status) {
        if (result != nullptr)
            result->Destroy();
        return nullptr;
    }
    node->SetNodeAttribute(result);
    return node;
}

void QmtHoxaExport::ExtractCurvesOnSurface(QmtHoxaNode* node, HObject surfaceShape)
{
    if (node == nullptr || node->GetNurbsSurface() == nullptr)
        return;
    VQmtNurbsSurface* surface = node->GetNurbsSurface();
    // The host's walk below a shape reaches its under-world, whose path
    // names join with "->".
    HItDag walk(HItDag::kBreadthFirst, HFn::kInvalid);
    walk.reset(surfaceShape, HItDag::kBreadthFirst, HFn::kInvalid);
    for (; !walk.isDone(); walk.next()) {
        HObject item = walk.currentItem();
        // The walk begins with the surface itself. It must be skipped before the next test, which
        // would otherwise prune the whole walk at its start.
        if (item == surfaceShape)
            continue;
        // Another surface has curves of its own, so nothing below it is visited.
        if (item.apiType() == HFn::kNurbsSurface) {
            walk.prune();
            continue;
        }
        if (item.apiType() != HFn::kNurbsCurve)
            continue;
        HDagPath curvePath;
        walk.getPath(curvePath);
        if (std::strstr(curvePath.fullPathName().asChar(), "->") == nullptr)
            continue;
        HDagPath transform(curvePath);
        // The walk stops at the curve shape, while BuildNurbsCurveGeometry wants its transform.
        transform.pop();
        HFnDagNode fnTransform(transform);
        VQmtNode* curveNode = BuildNurbsCurveGeometry(transform, fnTransform);
        if (curveNode != nullptr && curveNode->GetNurbsCurve() != nullptr) {
            // The curve was built as three dimensional, but on a surface its points are parameter
            // positions, so the dimension is changed before it is added.
            curveNode->GetNurbsCurve()->SetDimension(VQmtNurbsCurve::e2D);
            surface->AddCurveOnSurface(curveNode);
        }
    }
}

// ---------------------------------------------------------------------------
// NURBS surfaces as meshes

void QmtHoxaExport::ConvertAllNurbsToMeshes(QmtHoxaNode* root)
{
    // Plain surfaces and trimmed ones that hold a surface are both converted. The cast is
    // unchecked, so every node below root must be a QmtHoxaNode.
    VQmtNodeWalk::PreOrder(root, [this](VQmtNode* each) {
        QmtHoxaNode* node = static_cast<QmtHoxaNode*>(each);
        VQmtTrimNurbsSurface* trim = node->GetTrimNurbsSurface();
        if (node->GetNurbsSurface() != nullptr || (trim != nullptr && trim->GetNurbsSurface() != nullptr))
            ConvertNurbsNodeToMesh(node);
    });
}

// Has the host make a temporary mesh, exports that into a temporary node and copies the result
// into the given node. The node object itself stays, so pointers to it, such as those in
// mNodeByPath, remain valid.
void QmtHoxaExport::ConvertNurbsNodeToMesh(QmtHoxaNode* node)
{
    if (node == nullptr || node->GetDagPath() == nullptr)
        return;
    HDagPath path(*node->GetDagPath());
    const HObject child = path.childCount() > 0 ? path.child(0) : HObject();
    // For a node in the vertex cache set, the hold is given a null object instead of the first
    // child.
    HObject held = IsInVertexCacheSet(path) ? HObject() : child;
    const QmtHoxaEnvelopeHold hold(held);

    HFnDagNode dagNode(path);
    HObject shape;
    HObject inputShape;
    HObject inputGeometry;
    HString command;
    HStatus status;
    // Only the status and the command are used from this call; the surface to convert is opened
    // from the node's own path below.
    if (!FindObject(nullptr, path, dagNode, status, 0, shape, inputShape, inputGeometry, command, mVertexCacheFlag) ||
        !status)
        return;
    HFnNurbsSurface surface(ShapePath(path), &status);
    if (!status) {
        status.perror("HFnNurbsSurface constructor");
        return;
    }

    HDagPath created;
    bool ok = false;
    // Mode 1 tessellates through the function set, mode 2 through a host command. With another
    // value nothing is created, ok stays false and the node keeps its surface.
    const int mode = OptionEnumIndex("Export|IncludeGrp|Geometry|GeometryNurbsSurfaceAs", 0);
    if (mode == 1) {
        int precision = -1;
        HPlug plug = HFnDependencyNode(surface.object()).findPlug(HString("curvePrecisionShaded"));
        if (plug.isNull() || !plug.getValue(precision))
            precision = -1;
        // A missing, unreadable, zero or negative precision becomes 1. The value is then used for
        // both U and V, so a precision of 4 sets both numbers to 4.
        if (precision < 1)
            precision = 1;
        HTesselationParams params;
        params.setUNumber(precision);
        params.setVNumber(precision);
        HObject result = surface.tesselate(params, HObject::kNullObj, &status);
        ok = status && !result.isNull() && HDagPath::getAPathTo(result, created);
    } else if (mode == 2) {
        HStringArray names;
        if (HGlobal::executeCommand(HString("nurbsToPoly -mrt 1 ") + QmtHoxaHxl::Quote(surface.fullPathName()), names,
                                    false, false) &&
            names.length() > 0) {
            HSelectionList list;
            ok = list.add(names[0]) && list.getDagPath(0, created);
        }
    }
    if (ok) {
        HDagPath transform(created);
        // Depending on the mode and the returned name, the path may end at the transform or the
        // mesh. It is brought to the transform, which is needed both for finding the mesh and for
        // deleting it.
        if (transform.apiType() != HFn::kTransform)
            transform.pop();
        ok = transform.childCount() > 0;
        if (ok) {
            HObject meshShape = transform.child(0);
            HStatus meshStatus;
            HFnMesh fnMesh(meshShape, &meshStatus);
            if (meshStatus) {
                // The temporary node gets the name and host path of the original, so what is
                // copied back still refers to the original surface's place in the scene.
                QmtHoxaNode* meshNode = mSdkManager->CreateQmtHoxaNode(node->GetName(), &path);
                if (meshNode != nullptr) {
                    HObject none;
                    WriteNodeMesh(fnMesh, meshNode, meshShape, none);
                    *static_cast<VQmtNode*>(node) = *meshNode;
                    // The mesh's material indices count the new node's
                    // materials: the node takes them over in their order.
                    node->RemoveAllMaterials();
                    for (int m = 0; m < meshNode->GetMaterialCount(); ++m)
                        node->AddMaterial(meshNode->GetMaterial(m));
                    // The original surface is passed along with the new mesh, so this must happen
                    // while surface is still open.
                    if (VQmtMesh* mesh = node->GetMesh())
                        CreateUVParameterization(mesh, surface);
                    // The temporary node may go only after its materials have been handed over.
                    meshNode->Destroy(true, false);
                }
            }
            // The host mesh is deleted even if it could not be opened or no node could be made for
            // it, and only after WriteNodeMesh has read it.
            HGlobal::executeCommand(HString("delete ") + QmtHoxaHxl::Quote(transform.fullPathName()), false, false);
        }
    }
    if (command.length() > 0)
        HGlobal::executeCommand(command, false, false);
}
