// NURBS curves and surfaces, trimmed surfaces and curves on surface.
#include "import/QmtHoxaImport.h"

#include "convert/QmtHoxaDagHelpers.h"
#include "core/QmtHoxaHxl.h"
#include "core/QmtHoxaNode.h"

#include "api/HCommandResult.h"
#include "api/HDGModifier.h"
#include "api/HFnBlendShapeDeformer.h"
#include "api/HFnDagNode.h"
#include "api/HFnNurbsCurveData.h"
#include "api/HGlobal.h"
#include "api/HObjectArray.h"
#include "api/HPlugArray.h"
#include "api/HSelectionList.h"
#include "api/HStringArray.h"
#include "api/HTrimBoundaryArray.h"
#include "scene/geometry/VQmtBoundary.h"
#include "scene/geometry/VQmtNurbsCurve.h"
#include "scene/geometry/VQmtNurbsSurface.h"
#include "scene/geometry/VQmtTrimNurbsSurface.h"
#include "scene/graph/VQmtScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The parent's host path is read from its node, so a parent has to be converted before its
// children. Without a parent, or with one that has no path yet, the null object is returned.
HObject NurbsHostParent(QmtHoxaNode* node)
{
    QmtHoxaNode* parent = static_cast<QmtHoxaNode*>(node->GetParent());
    const HDagPath* path = parent ? parent->GetDagPath() : nullptr;
    return path ? path->node() : HObject::kNullObj;
}

// The host form of a surface direction and the rows it repeats.
void SurfaceForm(VQmtNurbsSurface::ENurbType type, int order, int& form, int& extra)
{
    switch (type) {
    case VQmtNurbsSurface::ePERIODIC:
        form = HFnNurbsSurface::kPeriodic;
        // A periodic direction repeats as many leading rows as its degree. With order 4 and 8
        // source rows the extra is 3, so the host gets 11 rows and the last three equal the first
        // three.
        extra = order - 1;
        break;
    case VQmtNurbsSurface::eCLOSED:
        form = HFnNurbsSurface::kClosed;
        // A closed direction repeats just its first row, so 8 source rows become 9.
        extra = 1;
        break;
    default:
        form = HFnNurbsSurface::kOpen;
        extra = 0;
        break;
    }
}

// The inner knots (without the first and last), at full precision.
void InnerKnots(const double* knots, int count, HDoubleArray& out)
{
    // Emptying the array first means that a null vector, or one of two knots or fewer, yields no
    // knots. The eight knots 0 0 0 0 1 1 1 1 of a cubic with four points become the six knots 0 0
    // 0 1 1 1.
    out.clear();
    for (int i = 1; knots && i + 1 < count; ++i)
        out.append(knots[i]);
}

// Doubles for HXL at full precision: the shortest text that reads back as
// the same double.
std::string HxlNumber(double value)
{
    char text[40];
    // 17 significant digits are enough for any finite double, so the loop finds an exact text
    // there at the latest. 0.1 already matches at 15 digits, while one third needs 16.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

// The "curveOnSurface" text of a curve in the surface's parameter space.
HString CurveOnSurfaceCommand(const VQmtNurbsCurve* curve, const HString& surfacePath)
{
    const int order = curve->GetOrder();
    const int points = curve->GetControlPointsCount();
    std::string text = "curveOnSurface -d " + std::to_string(order - 1) + " ";
    int extra = 0;
    if (curve->GetType() == VQmtNurbsCurve::ePERIODIC) {
        // Only a periodic curve gets the flag; a closed one is written as a plain curve whose
        // first point comes again at the end. A periodic cubic with 6 points writes 9 -uv pairs,
        // the last three wrapped round by the modulo below.
        text += "-per 1 ";
        extra = order - 1;
    } else if (curve->GetType() == VQmtNurbsCurve::eCLOSED)
        extra = 1;
    const VQmtVector4* cvs = curve->GetControlPoints();
    for (int j = 0; cvs && points > 0 && j < points + extra; ++j) {
        const VQmtVector4& p = cvs[j % points];
        // The curve lies in the parameter plane, so just u and v are written; the third coordinate
        // and the weight are not part of the text. The trailing space keeps each flag apart from
        // the next one.
        text += "-uv " + HxlNumber(p[0]) + " " + HxlNumber(p[1]) + " ";
    }
    const double* knots = curve->GetKnotVector();
    const int knotCount = curve->GetKnotCount();
    for (int i = 1; knots && i + 1 < knotCount; ++i)
        text += "-k " + HxlNumber(knots[i]) + " ";
    return HString(text.c_str()) + QmtHoxaHxl::Quote(surfacePath);
}

// The node's transform under its parent's host node, named after it; the
// text is printed when the host refuses it.
void MakeNurbsTransform(HFnTransform& transform, QmtHoxaNode* node, const char* failure)
{
    HStatus status;
    transform.create(NurbsHostParent(node), &status);
    // A refusal is printed and the function goes on, so callers learn of it only through the
    // objects they build under the transform.
    if (!status)
        status.perror(failure);
    transform.setName(HString(node->GetNameWithoutNameSpacePrefix().Buffer()));
    HDagPath path;
    // The path is stored before any shape is made, because children look it up through
    // NurbsHostParent and the curve on surface and trim steps start from it.
    if (transform.getPath(path))
        node->SetDagPath(&path);
}

} // namespace

// ---- Creation data ---------------------------------------------------------------------

void QmtHoxaImport::GetNURBData(VQmtNurbsSurface* surface, VQmtVector4* points, HPointArray& hostPoints,
                                HDoubleArray& uKnots, HDoubleArray& vKnots, int& uDegree, int& vDegree, int& uForm,
                                int& vForm, HStatus* status, bool* flagU, bool* flagV)
{
    // Both flags are cleared and never raised here, and either pointer may be null.
    if (flagU)
        *flagU = false;
    if (flagV)
        *flagV = false;
    // For a null surface only the points are emptied; knots, degrees, forms and status keep what
    // the caller put in, so callers should initialise them.
    hostPoints.clear();
    if (!surface)
        return;
    const int cu = surface->GetUCount();
    const int cv = surface->GetVCount();
    int extraU = 0;
    int extraV = 0;
    SurfaceForm(surface->GetNurbUType(), static_cast<int>(surface->GetUOrder()), uForm, extraU);
    SurfaceForm(surface->GetNurbVType(), static_cast<int>(surface->GetVOrder()), vForm, extraV);
    uDegree = static_cast<int>(surface->GetUOrder()) - 1;
    vDegree = static_cast<int>(surface->GetVOrder()) - 1;
    InnerKnots(surface->GetUKnotVector(), surface->GetUKnotCount(), uKnots);
    InnerKnots(surface->GetVKnotVector(), surface->GetVKnotCount(), vKnots);
    // Knots, degrees and forms are already filled in at this point, so a surface without points
    // returns them together with an empty point array.
    if (!points || cu <= 0 || cv <= 0)
        return;
    HStatus last;
    // The host wants v to run fastest while the source stores u fastest, so the loops transpose
    // the grid. In an open surface of 4 by 3 points, u 1 and v 2 reads source point 9 and becomes
    // host point 5.
    for (int u = 0; u < cu + extraU; ++u)
        for (int v = 0; v < cv + extraV; ++v) {
            const VQmtVector4& p = points[(v % cv) * cu + (u % cu)];
            // The weight is given as 1 here, whatever the source holds; SetNURBWeights writes the
            // real weights once the shape exists.
            last = hostPoints.append(HPoint(p[0], p[1], p[2], 1.0));
        }
    if (status)
        *status = last;
}

void QmtHoxaImport::GetNurbsCurveData(VQmtNurbsCurve* curve, HPointArray& points, HDoubleArray& knots, int& degree,
                                      HFnNurbsCurve::Form& form, bool& is2D, bool& rational, HStatus* status)
{
    // A null curve empties the points and reports failure, but leaves knots, degree, form and both
    // flags untouched.
    points.clear();
    if (!curve) {
        if (status)
            *status = HStatus(HStatus::kFailure);
        return;
    }
    const int count = curve->GetControlPointsCount();
    degree = curve->GetOrder() - 1;
    int extra = 0;
    switch (curve->GetType()) {
    case VQmtNurbsCurve::eOPEN:
        form = HFnNurbsCurve::kOpen;
        break;
    case VQmtNurbsCurve::eCLOSED:
        form = HFnNurbsCurve::kClosed;
        extra = 1;
        break;
    case VQmtNurbsCurve::ePERIODIC:
        form = HFnNurbsCurve::kPeriodic;
        // The wrap matches the surface rule: a periodic curve repeats as many points as its
        // degree, so a cubic with 6 points hands over 9.
        extra = degree;
        break;
    default:
        // An unknown type is passed on as an invalid form with no repeated points; the status does
        // not tell of it.
        form = HFnNurbsCurve::kInvalid;
        break;
    }
    is2D = curve->GetDimension() == VQmtNurbsCurve::e2D;
    rational = curve->IsRational();
    InnerKnots(curve->GetKnotVector(), curve->GetKnotCount(), knots);
    const VQmtVector4* cvs = curve->GetControlPoints();
    // The status starts as a failure, so a curve with a null or empty point array is reported as
    // failed although the loop never ran.
    HStatus last(HStatus::kFailure);
    for (int i = 0; cvs && count > 0 && i < count + extra; ++i) {
        const VQmtVector4& p = cvs[i % count];
        last = points.append(HPoint(p[0], p[1], p[2], 1.0));
    }
    if (status)
        *status = last;
}

void QmtHoxaImport::SetNURBWeights(VQmtNurbsSurface* surface, HObject shape) const
{
    // A surface that is not rational returns early, which leaves the host's own weights alone.
    if (!surface || !surface->IsRational())
        return;
    const int cu = surface->GetUCount();
    const int cv = surface->GetVCount();
    const VQmtVector4* points = surface->GetControlPoints();
    if (!points || cu <= 0 || cv <= 0)
        return;
    int form = 0;
    int extraU = 0;
    int extraV = 0;
    // Only the repeat counts matter here; the form is a throwaway output that the second call
    // overwrites.
    SurfaceForm(surface->GetNurbUType(), static_cast<int>(surface->GetUOrder()), form, extraU);
    SurfaceForm(surface->GetNurbVType(), static_cast<int>(surface->GetVOrder()), form, extraV);
    // These counts include the repeated rows and must stay in step with GetNURBData, or the
    // weights land on other points. With 4 open points in u and 3 closed ones in v, nv is 4, so u
    // 2 and v 3 writes weight 11 from source point 2.
    const int nu = cu + extraU;
    const int nv = cv + extraV;
    HFnDependencyNode node(shape);
    const HPlug weights = node.findPlug("weights", false);
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v)
            weights.elementByLogicalIndex(static_cast<unsigned int>(u * nv + v))
                .setValue(points[(u % cu) + cu * (v % cv)][3]);
}

void QmtHoxaImport::SetNURBWeights(VQmtNurbsCurve* curve, HObject shape) const
{
    if (!curve || !curve->IsRational())
        return;
    const int n = curve->GetControlPointsCount();
    const VQmtVector4* points = curve->GetControlPoints();
    if (!points || n <= 0)
        return;
    // The count repeats the closing rule of GetNurbsCurveData, so that every point handed to the
    // host has its own weight, the wrapped ones included.
    int count = n;
    if (curve->GetType() == VQmtNurbsCurve::eCLOSED)
        count = n + 1;
    else if (curve->GetType() == VQmtNurbsCurve::ePERIODIC)
        count = n + curve->GetOrder() - 1;
    HFnDependencyNode node(shape);
    const HPlug weights = node.findPlug("weights", false);
    for (int i = 0; i < count; ++i)
        weights.elementByLogicalIndex(static_cast<unsigned int>(i)).setValue(points[i % n][3]);
}

void QmtHoxaImport::CheckKnots(HFnNurbsCurve& hostCurve, VQmtNurbsCurve* curve)
{
    // This compares the knots the host holds after creation with the source and puts back those
    // that differ. Host knot i stands for source knot i + 1, since InnerKnots dropped the first
    // one.
    HDoubleArray knots;
    if (!curve || !hostCurve.getKnots(knots))
        return;
    const double* exact = curve->GetKnotVector();
    const int count = curve->GetKnotCount();
    // The comparison is exact on purpose, as even a difference in the last bit is written back.
    // The loop stops before the source's last knot, which the host never received.
    for (unsigned int i = 0; exact && i < knots.length() && static_cast<int>(i) + 1 < count; ++i)
        if (knots[i] != exact[i + 1])
            hostCurve.setKnot(i, exact[i + 1]);
}

// ---- Surfaces and curves -------------------------------------------------------------------

HObject QmtHoxaImport::CreateNurbsSurfaceShape(VQmtNurbsSurface* surface, VQmtVector4* points, const HObject& parent,
                                               HFnNurbsSurface& fnSurface, HStatus* status)
{
    HPointArray hostPoints;
    HDoubleArray uKnots;
    HDoubleArray vKnots;
    int uDegree = 0;
    int vDegree = 0;
    int uForm = HFnNurbsSurface::kOpen;
    int vForm = HFnNurbsSurface::kOpen;
    // No status is asked for here, so missing points show up only in the result of create below.
    // The points are a separate argument and must hold one entry for each u and v pair of the
    // surface.
    GetNURBData(surface, points, hostPoints, uKnots, vKnots, uDegree, vDegree, uForm, vForm, nullptr, nullptr, nullptr);
    return fnSurface.create(hostPoints, uKnots, vKnots, static_cast<unsigned int>(uDegree),
                            static_cast<unsigned int>(vDegree), static_cast<HFnNurbsSurface::Form>(uForm),
                            static_cast<HFnNurbsSurface::Form>(vForm), true, parent, status);
}

void QmtHoxaImport::CreateNurbsSurfaceGeometry(QmtHoxaNode* node)
{
    if (!node)
        return;
    HFnTransform transform;
    // The transform comes first and stays even if the node has no surface or the shape fails, so
    // children of this node still find a host parent.
    MakeNurbsTransform(transform, node, "Cannot create Nurb");

    VQmtNurbsSurface* surface = node->GetNurbsSurface();
    if (!surface)
        return;
    HStatus status;
    HFnNurbsSurface fnSurface;
    const HObject shape =
        CreateNurbsSurfaceShape(surface, surface->GetControlPoints(), transform.object(), fnSurface, &status);
    if (!status) {
        status.perror("Cannot create Nurb");
        return;
    }
    // The weights are plugs on the shape, so they can only be set after it has been created.
    SetNURBWeights(surface, shape);
    // The finer of the two steps is used for the whole surface, never below zero: 4 in u and 6 in
    // v give 6.
    const int precision = std::max(surface->GetUStep(), std::max(surface->GetVStep(), 0));
    HFnDependencyNode shapeNode(shape);
    shapeNode.findPlug("curvePrecisionShaded", false).setValue(static_cast<short>(precision));
    AddUserProperties(transform, node);
    // This needs the path that MakeNurbsTransform stored on the node and the finished surface
    // below it.
    BuildCurvesOnSurface(node);
    if (surface->GetShapeCount() > 0) {
        HFnBlendShapeDeformer blendShape;
        blendShape.create(shape, HFnBlendShapeDeformer::kLocalOrigin);
    }
}

void QmtHoxaImport::CreateNurbsCurveGeometry(QmtHoxaNode* node)
{
    if (!node)
        return;
    HFnTransform transform;
    MakeNurbsTransform(transform, node, "Cannot create nurbs curve");

    VQmtNurbsCurve* curve = node->GetNurbsCurve();
    if (!curve)
        return;
    HPointArray points;
    HDoubleArray knots;
    int degree = 0;
    HFnNurbsCurve::Form form = HFnNurbsCurve::kOpen;
    bool is2D = false;
    bool rational = false;
    HStatus dataStatus;
    GetNurbsCurveData(curve, points, knots, degree, form, is2D, rational, &dataStatus);
    // Failed data is only printed; creation is still tried, and its own status decides whether the
    // function goes on.
    if (!dataStatus)
        dataStatus.perror("Cannot create nurbs curve");
    HStatus status;
    HFnNurbsCurve fnCurve;
    const HObject shape = fnCurve.create(points, knots, static_cast<unsigned int>(degree), form, is2D, rational,
                                         transform.object(), &status);
    if (!status) {
        status.perror("Cannot create Nurbs curve");
        return;
    }
    SetNURBWeights(curve, shape);
    AddUserProperties(transform, node);
    if (curve->GetShapeCount() > 0) {
        HFnBlendShapeDeformer blendShape;
        // The deformer is created on the transform here, whereas the surface version passes the
        // shape.
        blendShape.create(transform.object(), HFnBlendShapeDeformer::kLocalOrigin);
    }
}

// The answer is a bit set: 1 when u is closed in the source but open in the host, 2 for the same
// in v, 3 for both. A node without a surface or path, or one whose host surface cannot be opened,
// gives 0.
int NeedsDuplicateNurbCVWeights(QmtHoxaNode* node)
{
    VQmtNurbsSurface* surface = node ? node->GetNurbsSurface() : nullptr;
    if (!surface || !node->GetDagPath())
        return 0;
    HStatus status;
    HFnNurbsSurface host(*node->GetDagPath(), &status);
    if (!status)
        return 0;
    int code = 0;
    if (surface->GetNurbUType() == VQmtNurbsSurface::eCLOSED && host.formInU() == HFnNurbsSurface::kOpen)
        code |= 1;
    if (surface->GetNurbVType() == VQmtNurbsSurface::eCLOSED && host.formInV() == HFnNurbsSurface::kOpen)
        code |= 2;
    return code;
}

// Surfaces marked as flipped get a reverseSurface node between their upstream source and their
// create plug. It works on finished host shapes and connections, so it has to run after the
// surfaces are built.
void QmtHoxaImport::QMTNurbsPostLoad()
{
    if (!mScene)
        return;
    const int count = mScene->GetRootProperty().GetSrcObjectCount(VQmtNurbsSurface::ClassId);
    for (int i = 0; i < count; ++i) {
        VQmtNurbsSurface* surface =
            static_cast<VQmtNurbsSurface*>(mScene->GetRootProperty().GetSrcObject(VQmtNurbsSurface::ClassId, i));
        QmtHoxaNode* node = surface ? static_cast<QmtHoxaNode*>(surface->GetNode()) : nullptr;
        // The first child of the transform is taken as the surface shape, so nodes without a path
        // or without children are passed over.
        if (!surface || !surface->GetFlipNormals() || !node || !node->GetDagPath() ||
            node->GetDagPath()->childCount() == 0)
            continue;
        HFnDependencyNode shape(node->GetDagPath()->child(0));
        const HPlug create = shape.findPlug("create", false);
        HPlugArray sources;
        create.connectedTo(sources, true, true);
        // A surface that nothing feeds keeps its normals: a reverse node
        // without input would leave it without geometry.
        if (sources.length() == 0)
            continue;
        const HPlug upstream = sources[0];
        HDGModifier modifier;
        const HObject reverse = modifier.createNode("reverseSurface");
        // The node must exist before its plugs can be looked up below, so this first step runs on
        // its own.
        modifier.doIt();
        HFnDependencyNode reverseNode(reverse);
        const HPlug input = reverseNode.findPlug("inputSurface", false);
        const HPlug output = reverseNode.findPlug("outputSurface", false);
        // The old link is removed before the reversed output takes its place on the create plug;
        // the three changes are queued and run together by the next doIt.
        modifier.disconnect(upstream, create);
        modifier.connect(upstream, input);
        modifier.connect(output, create);
        modifier.doIt();
    }
}

// ---- Trimmed surfaces ----------------------------------------------------------------------

void QmtHoxaImport::CreateTrimNurbsGeometry(QmtHoxaNode* node)
{
    VQmtTrimNurbsSurface* trimmed = node ? dynamic_cast<VQmtTrimNurbsSurface*>(node->GetNodeAttribute()) : nullptr;
    if (!trimmed || !trimmed->GetNurbsSurface())
        return;
    // CreateNurbsSurfaceGeometry reads the surface from the node's attribute, so the untrimmed
    // surface is swapped in for that call. The trimmed attribute is put back right after, ahead of
    // any early return.
    node->SetNodeAttribute(trimmed->GetNurbsSurface());
    CreateNurbsSurfaceGeometry(node);
    node->SetNodeAttribute(trimmed);

    if (!node->GetDagPath())
        return;
    HStatus status;
    HFnDagNode transform(*node->GetDagPath(), &status);
    // Exactly one child is required, so that child 0 can only be the shape just made; the status
    // of the surface function set then confirms its type.
    if (!status || transform.childCount() != 1)
        return;
    HFnNurbsSurface surface(transform.child(0), &status);
    if (!status)
        return;
    const int regions = trimmed->GetTrimRegionCount();
    // Two or more regions go through host commands; a single one is trimmed directly with boundary
    // arrays below, and none leaves the surface whole.
    if (regions >= 2) {
        ImportMultipleTrimRegions(trimmed, surface);
        return;
    }
    if (regions == 0)
        return;
    HTrimBoundaryArray boundaries;
    for (int b = 0; b < trimmed->GetBoundaryCount(0); ++b) {
        VQmtBoundary* boundary = trimmed->GetBoundary(b, 0);
        HObjectArray curves;
        for (int c = 0; boundary && c < boundary->GetCurveCount(); ++c) {
            VQmtNurbsCurve* curve = boundary->GetCurve(c);
            HPointArray points;
            HDoubleArray knots;
            int degree = 0;
            HFnNurbsCurve::Form form = HFnNurbsCurve::kOpen;
            bool is2D = true;
            bool rational = false;
            HStatus dataStatus;
            GetNurbsCurveData(curve, points, knots, degree, form, is2D, rational, &dataStatus);
            if (!dataStatus)
                break;
            HFnNurbsCurveData data;
            // The curve is created inside a data object instead of under a transform, so trimming
            // adds no curve nodes to the scene.
            const HObject dataObject = data.create();
            if (dataObject.isNull())
                break;
            HFnNurbsCurve fnCurve;
            // The curve is created as 2D whatever its source dimension says, because a trim curve
            // lives in the surface's parameter space.
            fnCurve.create(points, knots, static_cast<unsigned int>(degree), form, true, rational, dataObject, &status);
            if (!status)
                break;
            CheckKnots(fnCurve, curve);
            curves.append(dataObject);
        }
        boundaries.append(curves);
    }
    surface.trimWithBoundaries(boundaries, trimmed->GetFlipNormals(), 0.001, 0.00001);
}

bool QmtHoxaImport::ImportMultipleTrimRegions(VQmtTrimNurbsSurface* surface, HFnNurbsSurface hostSurface)
{
    if (!surface)
        return false;
    // One trim command is gathered over all regions. It runs only after every boundary curve lies
    // on the surface, because those curves are what divide it.
    HString trim("trim -constructionHistory on -replaceOriginal on -selected 0 ");
    HDagPath surfacePath;
    HDagPath::getAPathTo(hostSurface.object(), surfacePath);
    const HString surfaceName = surfacePath.fullPathName();
    HSelectionList made;
    for (int r = 0; r < surface->GetTrimRegionCount(); ++r) {
        for (int b = 0; b < surface->GetBoundaryCount(r); ++b) {
            VQmtBoundary* boundary = surface->GetBoundary(b, r);
            if (!boundary)
                continue;
            const VQmtProperty outer = boundary->FindProperty("OuterBoundary");
            bool isOuter = false;
            if (outer.IsValid())
                outer.Get(&isOuter, eQmtBool);
            // Either the stored property or a counter-clockwise direction marks a boundary as
            // outer. Holes add their curves but no locator point.
            if (isOuter || boundary->IsCounterClockwise()) {
                const VQmtVector4 inside = boundary->ComputePointInBoundary();
                char locator[160];
                // For parameters between 0 and 1 the text takes 86 characters, well within the
                // buffer.
                std::snprintf(locator, sizeof locator, "-locatorU %1.30f -locatorV %1.30f ", inside[0], inside[1]);
                trim += locator;
            }
            for (int c = 0; c < boundary->GetCurveCount(); ++c) {
                HString name;
                if (!HGlobal::executeCommand(CurveOnSurfaceCommand(boundary->GetCurve(c), surfaceName), name, false,
                                             false))
                    return false;
                made.add(name);
            }
        }
    }
    HCommandResult result;
    if (!HGlobal::executeCommand(trim + QmtHoxaHxl::Quote(surfaceName), result, false, false))
        return false;
    // The curves are hidden instead of deleted, as the trim was made with construction history on.
    for (unsigned int i = 0; i < made.length(); ++i) {
        HDagPath curvePath;
        if (!made.getDagPath(i, curvePath))
            continue;
        HFnDependencyNode curveNode(curvePath.node());
        HStatus found;
        HPlug visibility = curveNode.findPlug("visibility", false, &found);
        if (found)
            visibility.setValue(false);
    }
    return true;
}

int QmtHoxaImport::BuildCurvesOnSurface(QmtHoxaNode* node)
{
    VQmtNurbsSurface* surface = node ? node->GetNurbsSurface() : nullptr;
    if (!surface || !node->GetDagPath())
        return 0;
    const int count = surface->GetCurveOnSurfaceCount();
    const HString surfaceName = node->GetDagPath()->fullPathName();
    for (int i = 0; i < count; ++i) {
        QmtHoxaNode* curveNode = static_cast<QmtHoxaNode*>(surface->GetCurveOnSurface(i));
        VQmtNurbsCurve* curve = curveNode ? curveNode->GetNurbsCurve() : nullptr;
        if (!curve)
            continue;
        HString name;
        // A refused command skips just this curve and leaves its node without a new path.
        if (!HGlobal::executeCommand(CurveOnSurfaceCommand(curve, surfaceName), name, false, false))
            continue;
        HSelectionList list;
        list.add(name);
        HDagPath path;
        if (list.getDagPath(0, path))
            curveNode->SetDagPath(&path);
    }
    // The result is the number of curves the source lists, including those skipped above.
    return count;
}
